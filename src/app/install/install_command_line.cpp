/*
 * Builds the switch string for a silent run of the product's installer, names a setup log file
 * after a timestamp, and derives the tracking value from the running program's file name.
 * QuotedValue decides: when it refuses the folder or the log path, InstallerCommandLine returns
 * nothing rather than a line with an unquoted path.
 */
#include "app/install/install_command_line.h"

#include <cstdio>

#include "system/quoted_value.h"
#include "system/text_helpers.h"

namespace app {

std::optional<std::wstring> InstallerCommandLine(const std::wstring& installFolder, const std::wstring& languageCode,
                                                 const std::optional<std::wstring>& logFile,
                                                 const std::wstring& tracking) {
  // An empty result here makes the caller skip the installer instead of passing it an unquoted
  // folder.
  const std::optional<std::wstring> dir = FuntionImpl::QuotedValue(installFolder);
  if (!dir) return std::nullopt;
  std::wstring line = L" /VERYSILENT /SP- /NORESTART /DIR=" + *dir + L" /LANG=" + languageCode;
  if (logFile) {
    const std::optional<std::wstring> log = FuntionImpl::QuotedValue(*logFile);
    if (!log) return std::nullopt;
    line += L" /LOG=" + *log;
  }
  // The tracking text goes in unchanged, because TrackingArgument already quotes it or yields
  // "null".
  line += L" /sptrack " + tracking;
  return line;
}

std::wstring SetupLogFileName(const std::wstring& softwareName, const platform::LocalTime& t) {
  wchar_t stamp[32];
  // Each field is zero-padded, so month 3 becomes "03" and hour 9 becomes "09". The 14 digits fit
  // in the 32-slot buffer.
  std::swprintf(stamp, sizeof stamp / sizeof stamp[0], L"%.4d%.2d%.2d%.2d%.2d%.2d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return softwareName + L"_Setup_" + stamp + L".log";
}

std::wstring TrackingArgument(const std::filesystem::path& programPath) {
  const std::wstring name = FuntionImpl::AnsiToWide(programPath.filename().string());
  // A name without "_", or one that cannot be quoted, gives the literal "null".
  if (name.find(L'_') == std::wstring::npos) return L"null";
  return FuntionImpl::QuotedValue(name).value_or(L"null");
}

}  // namespace app
