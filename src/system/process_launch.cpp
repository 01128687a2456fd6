/*
 * Starts the installed product's main program and, after a two-second pause, an optional second
 * one. A non-zero mode uses platform::StartProcess with a working folder cut from the quoted
 * command. Zero mode first checks that the unquoted path exists, then uses ShellStart. A failure
 * to start the main program is logged and sent as a StartWindowError event carrying the numeric
 * code. SearchFileInFolder looks for a file name depth first under a folder.
 */
#include "system/process_launch.h"

#include <filesystem>

#include "platform/process.h"
#include "system/logging.h"
#include "system/pause.h"
#include "system/text_helpers.h"
#include "telemetry/event_log.h"
#include "telemetry/event_names.h"

namespace fs = std::filesystem;
namespace names = telemetry::names;

namespace FuntionImpl {
namespace {

constexpr wchar_t kSeparator = fs::path::preferred_separator;

// Six characters or fewer count as no command.
bool Present(const std::wstring& command) { return command.size() > 6; }

// From just after the opening quote up to and including the last separator; empty without one.
std::wstring WorkingFolderOf(const std::wstring& command) {
  const std::size_t last = command.rfind(kSeparator);
  // Example: for "C:\App\a.exe" with its quotes, the last backslash is at index 7 and substr(1, 7)
  // gives C:\App\. A separator at index 0 leaves no folder.
  if (last == std::wstring::npos || last < 1) return {};
  return command.substr(1, last);
}

void Report(std::uint32_t code) {
  telemetry::LogEvent(names::kOther, names::kStartWindowError, std::to_string(code).c_str(), false);
}

bool Exists(const std::wstring& path) {
  std::error_code ec;
  return fs::exists(fs::path(path), ec);
}

}  // namespace

int StartTargetMainExe(std::wstring mainCommand, int startMode, std::wstring secondCommand) {
  LOG(INFO) << " [StartTargetMainExe]: " << startMode << ", " << WideToAnsi(mainCommand) << ", "
            << WideToAnsi(secondCommand);
  if (startMode != 0) {
    if (const std::uint32_t error = platform::StartProcess(mainCommand, WorkingFolderOf(mainCommand))) {
      LOG(INFO) << "CreateProcess failed3 (" << static_cast<int>(error) << ")";
      Report(error);
      return -1;
    }
    if (Present(secondCommand)) {
      Pause(2000);
      const std::wstring folder = WorkingFolderOf(secondCommand);
      // The second program starts only when a folder was found, and its result is not checked.
      if (!folder.empty()) platform::StartProcess(secondCommand, folder);
    }
    return 0;
  }
  // Strips the first and last characters, the quotes; a command shorter than 2 yields an empty
  // path, which fails the existence check.
  const std::wstring path = mainCommand.size() >= 2 ? mainCommand.substr(1, mainCommand.size() - 2) : std::wstring();
  if (!Exists(path)) {
    LOG(INFO) << " CreateProcess failed1 (" << 2 << ")";
    Report(2);
    return -1;
  }
  if (const std::uint32_t error = platform::ShellStart(mainCommand)) {
    LOG(INFO) << " CreateProcess failed2 (" << error << ")";
    Report(error);
    return -1;
  }
  if (Present(secondCommand)) {
    Pause(2000);
    platform::ShellStart(secondCommand);
  }
  return 0;
}

std::wstring SearchFileInFolder(std::wstring folder, std::wstring fileName) {
  // Ensures a trailing separator so that appending the file name forms a path.
  if (folder.empty() || folder.back() != kSeparator) folder += kSeparator;
  if (Exists(folder + fileName)) return folder + fileName;
  std::error_code ec;
  fs::directory_iterator it(fs::path(folder), ec);
  if (ec) return {};
  // Advancing with an error code avoids exceptions; the loop stops at the first error.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::error_code typeError;
    // A link to a folder could lead back up the tree; the search never follows one.
    if (it->is_symlink(typeError) || !it->is_directory(typeError)) continue;
    const std::wstring sub = folder + it->path().filename().wstring();
    if (Exists(sub + kSeparator + fileName)) return sub + kSeparator + fileName;
    // Each subfolder's own file is checked just before its descent, so one branch is searched
    // fully before the next sibling.
    std::wstring found = SearchFileInFolder(sub, fileName);
    if (!found.empty()) return found;
  }
  return {};
}

}  // namespace FuntionImpl
