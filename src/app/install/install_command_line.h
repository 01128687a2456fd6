// The command lines of the product's installer and of the companion installers.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "platform/clock.h"

namespace app {

// " /VERYSILENT /SP- /NORESTART /DIR="folder" /LANG=code[ /LOG="log"] /sptrack tracking".
// Nothing when the folder or the log path cannot stand between quotes.
std::optional<std::wstring> InstallerCommandLine(const std::wstring& installFolder, const std::wstring& languageCode,
                                                 const std::optional<std::wstring>& logFile,
                                                 const std::wstring& tracking);
// "<name>_Setup_yyyymmddhhmmss.log".
std::wstring SetupLogFileName(const std::wstring& softwareName, const platform::LocalTime& time);
// The program's own file name between quotes when it holds "_", otherwise "null".
std::wstring TrackingArgument(const std::filesystem::path& programPath);

}  // namespace app
