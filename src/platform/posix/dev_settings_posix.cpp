/*
 * Reads developer settings from the INI file named by QM_SETTINGS_FILE, and only in development
 * builds.
 */
#include "platform/dev_settings.h"

#include <cstdlib>

#include "build_settings.h"
#include "platform/ini_file.h"

namespace platform {

std::optional<std::string> DevSettingsFile() {
  if constexpr (!qm::build::kDevBuild) return std::nullopt;
  const char* file = std::getenv("QM_SETTINGS_FILE");
  // An unset or empty variable means there is no settings file.
  if (!file || !*file) return std::nullopt;
  return std::string(file);
}

std::optional<std::string> DevSetting(std::string_view section, std::string_view key) {
  const std::optional<std::string> file = DevSettingsFile();
  if (!file) return std::nullopt;
  return ReadIniString(*file, section, key);
}

}  // namespace platform
