/*
 * Places the run's log file in the working folder, named like the package, and points the logger
 * at it.
 */
#include "app/log_setup.h"

#include <filesystem>

#include "app/install_paths.h"
#include "system/logging.h"
#include "system/text_helpers.h"

namespace app {

std::wstring LogFilePath(const std::wstring& workDir, CPaintManagerUI& manager, const std::wstring& startStamp) {
  std::wstring name = GetPackageName(manager, startStamp);
  // A package name always ends in ".exe" or ".apk", so cutting 4 characters turns "name_STAMP.apk"
  // into "name_STAMP".
  name.resize(name.size() - 4);
  return workDir + static_cast<wchar_t>(std::filesystem::path::preferred_separator) + name + L".log";
}

bool SetupLogFile(const CConfigure& config, CPaintManagerUI& manager, const std::wstring& startStamp,
                  std::wstring& workDir, std::wstring& logPath) {
  // On failure, logPath is left untouched and the logger keeps its current target.
  if (!GetWorkDir(config, manager, workDir)) return false;
  logPath = LogFilePath(workDir, manager, startStamp);
  qmlog::ConfigureLogFile(FuntionImpl::WideToAnsi(logPath));
  return true;
}

void ConfigureConsoleLog() { qmlog::ConfigureLog(true, ""); }

}  // namespace app
