#include "platform/process.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace platform {

std::uint32_t StartProcess(std::wstring_view commandLine, const std::filesystem::path& workingDir) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION info{};
  std::wstring line(commandLine);  // CreateProcessW may write into its command line
  const std::wstring dir = workingDir.wstring();
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_DEFAULT_ERROR_MODE, nullptr,
                      dir.empty() ? nullptr : dir.c_str(), &startup, &info))
    return GetLastError();
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return 0;
}

// The shell's explorer starts the program in the user's ordinary context. The call's outcome is the
// thread's last error, cleared first so that an earlier failure elsewhere is not taken for this one.
std::uint32_t ShellStart(std::wstring_view quotedPath) {
  const std::wstring parameters = L"/e, " + std::wstring(quotedPath);
  SetLastError(0);
  ShellExecuteW(nullptr, L"open", L"explorer.exe", parameters.c_str(), nullptr, SW_SHOWNORMAL);
  return GetLastError();
}

bool OpenWithShell(std::wstring_view target) {
  const std::wstring t(target);
  return reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", t.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}

}  // namespace platform
