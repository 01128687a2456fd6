#include "system/local_settings.h"

#include <filesystem>
#include <system_error>

#include "platform/folders.h"
#include "platform/ini_file.h"

namespace FuntionImpl {
namespace {

// Read anew on every call so that a file written while the installer runs takes effect.
bool SettingIsOn(const char* key) {
  const std::filesystem::path file = platform::ProgramPath().parent_path() / "qm_downloader.cfg";
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return false;
  return platform::ReadIniInt(file, "Settings", key, 0) == 1;
}

}  // namespace

bool IsTestEnv() { return SettingIsOn("TestEnv"); }
bool IsReplacePackage() { return SettingIsOn("ReplacePackage"); }
bool IsAutoRun() { return SettingIsOn("AutoRun"); }
bool IsFullLog() { return SettingIsOn("FullLog"); }

}  // namespace FuntionImpl
