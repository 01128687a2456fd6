/*
 * Starts other programs three ways: CreateProcessW on a full command line, the explorer shell, or
 * a ChildProcess whose handle is kept for waiting and reading the exit code. The plain starters
 * return a Windows error code, 0 for success. ChildProcess owns its process handle through Impl;
 * Wait records the end and exit code once, after which ExitCode has a value.
 */
#include "platform/process.h"

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <optional>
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
  // Success closes both handles at once, so the started process is not tracked.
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

struct ChildProcess::Impl {
  HANDLE process = nullptr;
  bool ended = false;
  DWORD exitCode = 0;
};

std::optional<ChildProcess> ChildProcess::Start(const std::filesystem::path& program, std::wstring_view arguments,
                                                std::uint32_t* error) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const std::wstring app = program.wstring();
  // The program's own path goes first: installers read their switches after the first token.
  std::wstring line = L"\"" + app + L"\"" + std::wstring(arguments);
  // The arguments are appended as given and must start with a space: a program C:\x\setup.exe with
  // arguments " /S" gives "C:\x\setup.exe" /S.
  if (!CreateProcessW(app.c_str(), line.data(), &inherit, &inherit, TRUE, CREATE_DEFAULT_ERROR_MODE, nullptr,
                      nullptr, &startup, &info)) {
    // error is optional; null means no code is wanted.
    if (error) *error = GetLastError();
    return std::nullopt;
  }
  CloseHandle(info.hThread);
  auto impl = std::make_unique<Impl>();
  impl->process = info.hProcess;
  return ChildProcess(std::move(impl));
}

ChildProcess::ChildProcess(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
ChildProcess::ChildProcess(ChildProcess&&) noexcept = default;
ChildProcess& ChildProcess::operator=(ChildProcess&&) noexcept = default;

ChildProcess::~ChildProcess() {
  if (m_impl && m_impl->process) CloseHandle(m_impl->process);
}

bool ChildProcess::Wait(unsigned ms) {
  if (m_impl->ended) return true;
  // kWaitForever maps to INFINITE; a timeout or failed wait returns false and changes nothing.
  if (WaitForSingleObject(m_impl->process, ms == kWaitForever ? INFINITE : ms) != WAIT_OBJECT_0) return false;
  m_impl->ended = true;
  GetExitCodeProcess(m_impl->process, &m_impl->exitCode);
  return true;
}

std::optional<int> ChildProcess::ExitCode() const {
  if (!m_impl->ended) return std::nullopt;
  // The DWORD is reinterpreted as int, so an exit code of 4294967295 reads as -1.
  return static_cast<int>(m_impl->exitCode);
}

bool OpenWithShell(std::wstring_view target) {
  const std::wstring t(target);
  // ShellExecuteW reports success with a value above 32; smaller values are error codes.
  return reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", t.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}

}  // namespace platform
