// Identity values of the installer computed once per process for its reports.
#pragma once
#include <string>
#include <utility>

namespace telemetry {

// The part of the program's file name between its last "_" and its last "." (Setup_abc12.exe gives
// abc12); empty without both.
std::string CrossEndId(const std::string& fileName);
// "English_Canada" -> {"English", "Canada"}; {"Unknown", "Unknown"} without "_".
std::pair<std::string, std::string> SplitLanguageName(const std::string& name);
// The system's product name and " 64bit" or " 32bit".
std::string OsDescription();
// The channel and brand token of the sales site and its package address.
std::string ChannelToken(int siteId, const std::string& extraDownloadUrl);
// "PPC" or "SEO".
std::string SiteKind(int siteId);
// The language code of the installer's UI language for the funnel ("en" outside the table).
const char* ToolsLanguage(int language);

}  // namespace telemetry
