// Development override file: INI named by the environment variable QM_SETTINGS_FILE.
// Release builds never read it.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::optional<std::string> DevSetting(std::string_view section, std::string_view key);
// The file QM_SETTINGS_FILE names; nothing when unset, empty or in a release build.
std::optional<std::string> DevSettingsFile();

}  // namespace platform
