#include "platform/dev_settings.h"

#include <cstdlib>

#include "build_settings.h"
#include "platform/ini_file.h"
#include "platform/text.h"

namespace platform {

std::optional<std::string> DevSettingsFile() {
  if constexpr (!qm::build::kDevBuild) return std::nullopt;
  const wchar_t* file = _wgetenv(L"QM_SETTINGS_FILE");
  if (!file || !*file) return std::nullopt;
  return WideToAnsi(file);
}

// The file name is read as wide text: it may hold characters outside the ANSI code page.
std::optional<std::string> DevSetting(std::string_view section, std::string_view key) {
  if constexpr (!qm::build::kDevBuild) return std::nullopt;
  const wchar_t* file = _wgetenv(L"QM_SETTINGS_FILE");
  if (!file || !*file) return std::nullopt;
  return ReadIniString(std::filesystem::path(file), section, key);
}

}  // namespace platform
