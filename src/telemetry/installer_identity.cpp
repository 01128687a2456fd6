/*
 * Derives the installer's identity strings. The two splitters work on the given text alone, while
 * the OS, channel, site and language values come from the environment and language helpers.
 */
#include "telemetry/installer_identity.h"

#include "system/channel_brand.h"
#include "system/enum_language.h"
#include "system/environment_probes.h"

namespace telemetry {

std::string CrossEndId(const std::string& fileName) {
  const auto slash = fileName.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  const auto underscore = name.rfind('_');
  const auto dot = name.rfind('.');
  // The dot must come after the underscore: "a_b.c_d" gives empty, because its last "." comes
  // before its last "_".
  if (underscore == std::string::npos || dot == std::string::npos || dot < underscore) return {};
  return name.substr(underscore + 1, dot - underscore - 1);
}

std::pair<std::string, std::string> SplitLanguageName(const std::string& name) {
  // Splits at the first underscore, so "Chinese_Hong_Kong" gives {"Chinese", "Hong_Kong"}.
  const auto underscore = name.find('_');
  if (underscore == std::string::npos) return {"Unknown", "Unknown"};
  return {name.substr(0, underscore), name.substr(underscore + 1)};
}

std::string OsDescription() {
  return FuntionImpl::GetOSVersionName() + (FuntionImpl::IsWow64() ? " 64bit" : " 32bit");
}

std::string ChannelToken(int siteId, const std::string& extraDownloadUrl) {
  return FuntionImpl::GetBrandToken(extraDownloadUrl, siteId);
}

std::string SiteKind(int siteId) { return FuntionImpl::GetChannelType(siteId); }

const char* ToolsLanguage(int language) { return language::ServiceCode(language); }

}  // namespace telemetry
