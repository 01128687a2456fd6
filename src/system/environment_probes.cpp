/*
 * Answers one-off questions about the machine for reporting: the Windows release name, the user's
 * UI language as a Language_Country text, whether the process runs under WOW64, the primary screen
 * size and scale, the program's own file version and the current time at UTC+8. Each function asks
 * the platform layer afresh and keeps no state, so they can be called in any order.
 * GetOSVersionName relies on IsWindows11, and GetSysLanguageName maps the UI language id through
 * the static table below.
 */
#include "system/environment_probes.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/folders.h"
#include "platform/registry.h"
#include "platform/system_info.h"

namespace FuntionImpl {
namespace {

// One row of the id-to-name table. Ids are matched whole, not by their primary language, so an id
// without its own row falls through to the hex text in GetSysLanguageName.
struct LanguageName {
  std::uint16_t id;
  const char* name;
};

// Language_Country texts reported as the system language; ASCII, so the same in every code page.
constexpr LanguageName kLanguageNames[] = {
    {0x0000, "Neutral_Neutral"},
    {0x0400, "Default_Default"},
    {0x0401, "Arabic_Saudi Arabia"},
    {0x0402, "Bulgarian_Bulgaria"},
    {0x0403, "Catalan_Spain"},
    {0x0404, "Chinese_Taiwan"},
    {0x0405, "Czech_Czech Republic"},
    {0x0406, "Danish_Denmark"},
    {0x0407, "German_Germany"},
    {0x0408, "Greek_Greece"},
    {0x0409, "English_United States"},
    {0x040A, "Spanish_Spain (Traditional sort)"},
    {0x040B, "Finnish_Finland"},
    {0x040C, "French_France"},
    {0x040D, "Hebrew_Israel"},
    {0x040E, "Hungarian_Hungary"},
    {0x040F, "Icelandic_Iceland"},
    {0x0410, "Italian_Italy"},
    {0x0411, "Japanese_Japan"},
    {0x0412, "Korean_Korea"},
    {0x0413, "Dutch_Netherlands"},
    {0x0414, "Norwegian_Norway (Bokm?l)"},
    {0x0415, "Polish_Poland"},
    {0x0416, "Portuguese_Brazil"},
    {0x0418, "Romanian_Romania"},
    {0x0419, "Russian_Russia"},
    {0x041A, "Croatian_Croatia"},
    {0x041B, "Slovak_Slovakia"},
    {0x041C, "Albanian_Albania"},
    {0x041D, "Swedish_Sweden"},
    {0x041E, "Thai_Thailand"},
    {0x041F, "Turkish_Turkey"},
    {0x0420, "Urdu_Pakistan"},
    {0x0421, "Indonesian_Indonesia (Bahasa)"},
    {0x0422, "Ukrainian_Ukraine"},
    {0x0423, "Belarusian_Belarus"},
    {0x0424, "Slovenian_Slovenia"},
    {0x0425, "Estonian_Estonia"},
    {0x0426, "Latvian_Latvia"},
    {0x0427, "Lithuanian_Lithuania"},
    {0x0429, "Farsi_Iran"},
    {0x042A, "Vietnamese_Viet Nam"},
    {0x042B, "Armenian_Armenia"},
    {0x042C, "Azeri_Azerbaijan (Latin)"},
    {0x042D, "Basque_Spain"},
    {0x042F, "Macedonian (FYROM)_Macedonian (FYROM)"},
    {0x0436, "Afrikaans_South Africa"},
    {0x0437, "Georgian_Georgia"},
    {0x0438, "Faeroese_Faeroe Islands"},
    {0x0439, "Hindi_India"},
    {0x043E, "Malay_Malaysia"},
    {0x043F, "Kazakh_Kazakstan"},
    {0x0440, "Kyrgyz_Kyrgyzstan"},
    {0x0441, "Swahili_Kenya"},
    {0x0443, "Uzbek_Uzbekistan (Latin)"},
    {0x0444, "Tatar_Tatarstan"},
    {0x0445, "Bengali_India"},
    {0x0446, "Punjabi_India (Gurmukhi script)"},
    {0x0447, "Gujarati_India"},
    {0x0448, "Oriya_India"},
    {0x0449, "Tamil_India"},
    {0x044A, "Telugu_India (Telugu script)"},
    {0x044B, "Kannada_India (Kannada script)"},
    {0x044C, "Malayalam_India"},
    {0x044D, "Assamese_India"},
    {0x044E, "Marathi_India"},
    {0x044F, "Sanskrit_India"},
    {0x0450, "Mongolian (Cyrillic)_Mongolia"},
    {0x0456, "Galician_Spain"},
    {0x0457, "Konkani_India"},
    {0x045A, "Syriac_Syria"},
    {0x0465, "Divehi_Maldives"},
    {0x0801, "Arabic_Iraq"},
    {0x0804, "Chinese_PRC"},
    {0x0807, "German_Switzerland"},
    {0x0809, "English_United Kingdom"},
    {0x080A, "Spanish_Mexico"},
    {0x080C, "French_Belgium"},
    {0x0810, "Italian_Switzerland"},
    {0x0813, "Dutch_Belgium"},
    {0x0814, "Norwegian_Norway (Nynorsk)"},
    {0x0816, "Portuguese_Portugal"},
    {0x081A, "Serbian_Serbia (Latin)"},
    {0x081D, "Swedish_Finland"},
    {0x0820, "Urdu_India"},
    {0x0827, "Classic Lithuanian_Lithuania"},
    {0x082C, "Azeri_Azerbaijan (Cyrillic)"},
    {0x083E, "Malay_Brunei Darussalam"},
    {0x0843, "Uzbek_Uzbekistan (Cyrillic)"},
    {0x0C01, "Arabic_Egypt"},
    {0x0C04, "Chinese_Hong Kong SAR"},
    {0x0C07, "German_Austria"},
    {0x0C09, "English_Australia"},
    {0x0C0A, "Spanish_Spain (International sort)"},
    {0x0C0C, "French_Canada"},
    {0x0C1A, "Serbian_Serbia (Cyrillic)"},
    {0x1001, "Arabic_Libya"},
    {0x1004, "Chinese_Singapore"},
    {0x1007, "German_Luxembourg"},
    {0x1009, "English_Canada"},
    {0x100A, "Spanish_Guatemala"},
    {0x100C, "French_Switzerland"},
    {0x1401, "Arabic_Algeria"},
    {0x1404, "Chinese_Macao SAR"},
    {0x1407, "German_Liechtenstein"},
    {0x1409, "English_New Zealand"},
    {0x140A, "Spanish_Costa Rica"},
    {0x140C, "French_Luxembourg"},
    {0x1801, "Arabic_Morocco"},
    {0x1809, "English_Ireland"},
    {0x180A, "Spanish_Panama"},
    {0x180C, "French_Monaco"},
    {0x1C01, "Arabic_Tunisia"},
    {0x1C09, "English_South Africa"},
    {0x1C0A, "Spanish_Dominican Republic"},
    {0x2001, "Arabic_Oman"},
    {0x2009, "English_Jamaica"},
    {0x200A, "Spanish_Venezuela"},
    {0x2401, "Arabic_Yemen"},
    {0x2409, "English_Caribbean"},
    {0x240A, "Spanish_Colombia"},
    {0x2801, "Arabic_Syria"},
    {0x2809, "English_Belize"},
    {0x280A, "Spanish_Peru"},
    {0x2C01, "Arabic_Jordan"},
    {0x2C09, "English_Trinidad"},
    {0x2C0A, "Spanish_Argentina"},
    {0x3001, "Arabic_Lebanon"},
    {0x3009, "English_Zimbabwe"},
    {0x300A, "Spanish_Ecuador"},
    {0x3401, "Arabic_Kuwait"},
    {0x3409, "English_Philippines"},
    {0x340A, "Spanish_Chile"},
    {0x3801, "Arabic_U.A.E."},
    {0x380A, "Spanish_Uruguay"},
    {0x3C01, "Arabic_Bahrain"},
    {0x3C0A, "Spanish_Paraguay"},
    {0x4001, "Arabic_Qatar"},
    {0x400A, "Spanish_Bolivia"},
    {0x440A, "Spanish_El Salvador"},
    {0x480A, "Spanish_Honduras"},
    {0x4C0A, "Spanish_Nicaragua"},
    {0x500A, "Spanish_Puerto Rico"},
};
// Pins the row count at 143, so adding or dropping a row breaks the build until this count is
// changed too.
static_assert(sizeof(kLanguageNames) / sizeof(kLanguageNames[0]) == 143);

}  // namespace

// Decides by build number, not product name. The WOW6432Node path is opened first and the native
// path only when that key cannot be opened. Any failure to open the key or read a value gives
// false.
bool IsWindows11() {
  std::optional<platform::RegistryKey> key = platform::RegistryKey::Open(
      platform::RegistryRoot::LocalMachine, L"SOFTWARE\\WOW6432Node\\Microsoft\\Windows NT\\CurrentVersion");
  if (!key)
    key = platform::RegistryKey::Open(platform::RegistryRoot::LocalMachine,
                                      L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
  if (!key) return false;
  std::optional<std::wstring> build = key->ReadText(L"CurrentBuild");
  // CurrentBuildNumber is read only when CurrentBuild is absent or unreadable.
  if (!build) build = key->ReadText(L"CurrentBuildNumber");
  if (!build) return false;
  // Read as a floating-point number and truncated, so "22000.1" counts; text that is no number is 0.
  const std::string narrow(build->begin(), build->end());
  double value = 0;
  // from_chars does not skip leading spaces and leaves value untouched on failure. The wide text
  // is narrowed character by character, which keeps ASCII digits intact.
  std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
  // Builds from 22000 up count as Windows 11: "22000" gives true and "19045" gives false.
  return static_cast<long long>(value) > 21999;
}

// The build test runs first, so whenever it holds, the product name is never consulted.
std::string GetOSVersionName() {
  if (IsWindows11()) return "Windows 11";
  return platform::OsProductName();
}

std::string GetSysLanguageName() {
  const std::uint16_t id = platform::UserDefaultUILanguage();
  for (const LanguageName& row : kLanguageNames)
    if (row.id == id) return row.name;
  // An unlisted id is written twice as four hex digits, so 0x0417 gives "0x0417_0x0417". Those 13
  // characters and the terminator fit the 32-byte buffer.
  char text[32];
  std::snprintf(text, sizeof text, "0x%.4x_0x%.4x", id, id);
  return text;
}

bool IsWow64() { return platform::IsWow64(); }

double GetScreenResolution(int& width, int& height) {
  const platform::ScreenSize screen = platform::PrimaryScreenSize();
  width = screen.width;
  height = screen.height;
  return screen.scale;
}

// Returns the program's version only when filePath names the running program's file. The paths are
// compared as the same file, not as equal text, so a differently spelled path to it still matches.
std::string GetFileVersionString(const std::wstring& filePath) {
  // The only version resource on this system is the one stamped into the running program.
  std::error_code ec;
  // equivalent reports an error through ec when either path does not exist. That case gives an
  // empty string, just as a different file does.
  if (!std::filesystem::equivalent(std::filesystem::path(filePath), platform::ProgramPath(), ec) || ec) return {};
  return platform::ProgramFileVersion();
}

// Formats the current time as "YYYY-MM-DD HH:MM:SS" at a fixed eight hours ahead of UTC.
std::string GetUtc8TimeString() {
  using namespace std::chrono;
  const auto now = floor<seconds>(system_clock::now()) + hours(8);  // fixed UTC+8, no daylight saving
  // The offset is added before splitting at the day boundary, so the date moves too: a UTC time of
  // 17:30:05 becomes 01:30:05 of the following day.
  const auto day = floor<days>(now);
  const year_month_day ymd(day);
  // now - day is the time since the shifted midnight and is always under 24 hours, so the hours
  // run 0..23.
  const hh_mm_ss<seconds> hms(now - day);
  char text[32];
  // The 19 characters fit the 32-byte buffer for any four-digit year.
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  return text;
}

}  // namespace FuntionImpl
