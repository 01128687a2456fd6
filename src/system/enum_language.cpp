/*
 * Holds the language table and the lookups over it. Languages can be found by enum value (Find,
 * ServiceCode, LicenceHeight), by service code (FromServiceCode, in narrow or wide text) and by
 * Windows UI language id (FromWindowsLanguageId). Each lookup has a fallback instead of failing:
 * "en", a default height, false, or English.
 */
#include "system/enum_language.h"

#include <algorithm>
#include <iterator>

namespace language {
namespace {

// Find indexes this array by the enum value, so row i must hold the language whose value is i. A
// row placed out of order would give the following languages the wrong code, files and height.
constexpr LanguageInfo kLanguages[kLanguageCount] = {
    {LANGUAGE_ENGLISH, "en", L"language_english.xml", L"license_english", 1540},
    {LANGUAGE_JAPANESE, "ja", L"language_japanese.xml", L"license_japanese", 1490},
    {LANGUAGE_CHINESE, "zh-cn", L"language_chinese.xml", L"license_chinese", 1265},
    {LANGUAGE_SPANISH, "es", L"language_spanish.xml", L"license_spanish", 1610},
    {LANGUAGE_GERMAN, "de", L"language_german.xml", L"license_german", 1655},
    {LANGUAGE_FRENCH, "fr", L"language_french.xml", L"license_french", 1580},
    {LANGUAGE_RUSSIAN, "ru", L"language_russian.xml", L"license_russian", 1615},
    {LANGUAGE_PORTUGUESE, "pt", L"language_portuguese.xml", L"license_portuguese", 1465},
    {LANGUAGE_ARABIC, "ar", L"language_arabic.xml", L"license_arabic", 1365},
    {LANGUAGE_ITALIAN, "it", L"language_italiano.xml", L"license_italiano", 1515},
    {LANGUAGE_CHINESE_TRAD, "zh-tw", L"language_chinesetrad.xml", L"license_chinesetrad", 1265},
    {LANGUAGE_KOREAN, "ko", L"language_korean.xml", L"license_korean", 1345},
    {LANGUAGE_DUTCH, "nl", L"language_nederland.xml", L"license_nederlands", 1655},
    {LANGUAGE_INDONESIAN, "id", L"language_indonesian.xml", L"license_indonesian", 1540},
    {LANGUAGE_TURKISH, "tr", L"language_turkish.xml", L"license_turkish", 1540},
    {LANGUAGE_HINDI, "hi", L"language_hindi.xml", L"license_hindi", 1540},
    {LANGUAGE_THAI, "th", L"language_thai.xml", L"license_thai", 1345},
    {LANGUAGE_MALAY, "my", L"language_malay.xml", L"license_malay", 1580},
    {LANGUAGE_SWEDISH, "se", L"language_swedish.xml", L"license_swedish", 1580},
    {LANGUAGE_CZECH, "cz", L"language_czech.xml", L"license_czech", 1580},
};

// One id per row; a language with several ids takes several rows.
struct UiLanguageRow {
  std::uint16_t id;
  EnumLanguage language;
};

// First match wins; the country labels of the original table are never used, so they are left out.
constexpr UiLanguageRow kUiLanguages[] = {
    {0x0411, LANGUAGE_JAPANESE},
    {0x0409, LANGUAGE_ENGLISH}, {0x0809, LANGUAGE_ENGLISH}, {0x0C09, LANGUAGE_ENGLISH},
    {0x1009, LANGUAGE_ENGLISH}, {0x1409, LANGUAGE_ENGLISH}, {0x1809, LANGUAGE_ENGLISH},
    {0x1C09, LANGUAGE_ENGLISH}, {0x2009, LANGUAGE_ENGLISH}, {0x2409, LANGUAGE_ENGLISH},
    {0x2809, LANGUAGE_ENGLISH}, {0x2C09, LANGUAGE_ENGLISH},
    {0x0804, LANGUAGE_CHINESE},
    {0x040A, LANGUAGE_SPANISH}, {0x080A, LANGUAGE_SPANISH}, {0x0C0A, LANGUAGE_SPANISH},
    {0x100A, LANGUAGE_SPANISH}, {0x140A, LANGUAGE_SPANISH}, {0x180A, LANGUAGE_SPANISH},
    {0x1C0A, LANGUAGE_SPANISH}, {0x200A, LANGUAGE_SPANISH}, {0x240A, LANGUAGE_SPANISH},
    {0x280A, LANGUAGE_SPANISH}, {0x2C0A, LANGUAGE_SPANISH}, {0x300A, LANGUAGE_SPANISH},
    {0x340A, LANGUAGE_SPANISH}, {0x380A, LANGUAGE_SPANISH}, {0x3C0A, LANGUAGE_SPANISH},
    {0x400A, LANGUAGE_SPANISH}, {0x440A, LANGUAGE_SPANISH}, {0x480A, LANGUAGE_SPANISH},
    {0x4C0A, LANGUAGE_SPANISH}, {0x500A, LANGUAGE_SPANISH},
    {0x0407, LANGUAGE_GERMAN}, {0x0807, LANGUAGE_GERMAN}, {0x0C07, LANGUAGE_GERMAN},
    {0x1007, LANGUAGE_GERMAN}, {0x1407, LANGUAGE_GERMAN},
    {0x040C, LANGUAGE_FRENCH}, {0x080C, LANGUAGE_FRENCH}, {0x0C0C, LANGUAGE_FRENCH},
    {0x100C, LANGUAGE_FRENCH}, {0x140C, LANGUAGE_FRENCH},
    {0x0419, LANGUAGE_RUSSIAN},
    {0x0816, LANGUAGE_PORTUGUESE}, {0x0416, LANGUAGE_PORTUGUESE},
    {0x0401, LANGUAGE_ARABIC},
    {0x0410, LANGUAGE_ITALIAN}, {0x0810, LANGUAGE_ITALIAN},
    {0x0404, LANGUAGE_CHINESE_TRAD}, {0x0C04, LANGUAGE_CHINESE_TRAD},
    {0x0412, LANGUAGE_KOREAN}, {0x0812, LANGUAGE_KOREAN},
    {0x0413, LANGUAGE_DUTCH}, {0x0813, LANGUAGE_DUTCH},
    {0x0421, LANGUAGE_INDONESIAN},
    {0x041F, LANGUAGE_TURKISH},
    {0x0439, LANGUAGE_HINDI},
    {0x041E, LANGUAGE_THAI},
    {0x083E, LANGUAGE_MALAY}, {0x043E, LANGUAGE_MALAY},
    {0x081D, LANGUAGE_SWEDISH}, {0x041D, LANGUAGE_SWEDISH},
    {0x0405, LANGUAGE_CZECH},
};
// The count guards the table, so adding or removing a row means changing this number with it.
static_assert(std::size(kUiLanguages) == 64);

// An exact, case-sensitive match of the whole code, with each narrow table character widened to
// Char. "zh-tw" finds LANGUAGE_CHINESE_TRAD, while "ZH-TW" or "zh" find nothing and leave out
// unchanged.
template <typename Char>
bool FindCode(std::basic_string_view<Char> code, EnumLanguage& out) {
  for (const LanguageInfo& info : kLanguages) {
    std::string_view known = info.serviceCode;
    if (std::equal(code.begin(), code.end(), known.begin(), known.end(),
                   [](Char a, char b) { return a == static_cast<Char>(b); })) {
      out = info.value;
      return true;
    }
  }
  return false;
}

}  // namespace

const LanguageInfo* Find(int value) {
  // Negative or too-large values give null, which the callers below turn into their fallbacks.
  return value >= 0 && value < kLanguageCount ? &kLanguages[value] : nullptr;
}

const char* ServiceCode(int value) {
  const LanguageInfo* info = Find(value);
  // An unknown value still yields a code, "en".
  return info ? info->serviceCode : "en";
}

int LicenceHeight(int value, bool secondarySite) {
  // Only simplified Chinese on the secondary site gets its own height; LANGUAGE_CHINESE_TRAD there
  // still takes its table value, 1265.
  if (value == LANGUAGE_CHINESE && secondarySite) return 2070;
  const LanguageInfo* info = Find(value);
  return info ? info->licenceHeight : 1935;
}

// Both overloads share one search, so narrow and wide codes follow the same rules.
bool FromServiceCode(std::string_view code, EnumLanguage& out) { return FindCode(code, out); }
bool FromServiceCode(std::wstring_view code, EnumLanguage& out) { return FindCode(code, out); }

// A linear search of the id table: 0x0C0A gives LANGUAGE_SPANISH, and an id that is not listed
// gives LANGUAGE_ENGLISH.
EnumLanguage FromWindowsLanguageId(std::uint16_t langId) {
  for (const UiLanguageRow& row : kUiLanguages)
    if (row.id == langId) return row.language;
  return LANGUAGE_ENGLISH;
}

}  // namespace language
