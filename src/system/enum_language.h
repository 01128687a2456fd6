// The installer's UI languages and their per-language data.
#pragma once
#include <cstdint>
#include <string_view>

enum EnumLanguage : std::int32_t {
  LANGUAGE_ENGLISH = 0,
  LANGUAGE_JAPANESE = 1,
  LANGUAGE_CHINESE = 2,
  LANGUAGE_SPANISH = 3,
  LANGUAGE_GERMAN = 4,
  LANGUAGE_FRENCH = 5,
  LANGUAGE_RUSSIAN = 6,
  LANGUAGE_PORTUGUESE = 7,
  LANGUAGE_ARABIC = 8,
  LANGUAGE_ITALIAN = 9,
  LANGUAGE_CHINESE_TRAD = 10,
  LANGUAGE_KOREAN = 11,
  LANGUAGE_DUTCH = 12,
  LANGUAGE_INDONESIAN = 13,
  LANGUAGE_TURKISH = 14,
  LANGUAGE_HINDI = 15,
  LANGUAGE_THAI = 16,
  LANGUAGE_MALAY = 17,
  LANGUAGE_SWEDISH = 18,
  LANGUAGE_CZECH = 19,
};

inline constexpr int kLanguageCount = 20;

struct LanguageInfo {
  EnumLanguage value;
  const char* serviceCode;        // sent to the content services; key of the configuration's language list
  const wchar_t* file;            // under the skin's "language" folder
  const wchar_t* licenceControl;  // rich edit in License.xml
  int licenceHeight;              // fixed height of the licence text area, pixels
};

namespace language {

// Null for a value outside 0..19.
const LanguageInfo* Find(int value);
// "en" for a value outside the table.
const char* ServiceCode(int value);
// 1935 for a value outside the table; Chinese on a secondary site uses 2070.
int LicenceHeight(int value, bool secondarySite = false);
// Exact, case-sensitive match of one of the 20 codes; false leaves `out` alone.
bool FromServiceCode(std::string_view code, EnumLanguage& out);
bool FromServiceCode(std::wstring_view code, EnumLanguage& out);
// Windows language id through the UI-language table; English when the id is not listed.
EnumLanguage FromWindowsLanguageId(std::uint16_t langId);

}  // namespace language
