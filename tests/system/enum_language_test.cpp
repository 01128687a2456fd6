/*
 * Checks the language table. Each of the kLanguageCount values has a row, a service code that maps
 * back from both narrow and wide strings, and its own file and licence control. Unknown inputs
 * fall back to defaults. The rows whose names are irregular keep their exact names and licence
 * heights.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "system/enum_language.h"

namespace {

TEST(EnumLanguageTable, ServiceCodesMapBothWays) {
  // Index order is enum order, so codes[i] is the code for value i.
  const char* const codes[kLanguageCount] = {"en", "ja", "zh-cn", "es", "de", "fr", "ru", "pt", "ar", "it",
                                             "zh-tw", "ko", "nl", "id", "tr", "hi", "th", "my", "se", "cz"};
  std::set<std::wstring> files, controls;
  for (int i = 0; i < kLanguageCount; ++i) {
    SCOPED_TRACE(i);
    const LanguageInfo* info = language::Find(i);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->value, i);
    EXPECT_STREQ(language::ServiceCode(i), codes[i]);
    EnumLanguage back = LANGUAGE_CZECH;
    ASSERT_TRUE(language::FromServiceCode(std::string(codes[i]), back));
    EXPECT_EQ(back, i);
    const std::string code = codes[i];
    ASSERT_TRUE(language::FromServiceCode(std::wstring(code.begin(), code.end()), back));
    EXPECT_EQ(back, i);
    files.insert(info->file);
    controls.insert(info->licenceControl);
  }
  // Twenty distinct files and controls mean no two rows share a name.
  EXPECT_EQ(files.size(), 20u);
  EXPECT_EQ(controls.size(), 20u);
}

TEST(EnumLanguageTable, UnknownCodesAndValues) {
  // Matching is exact: uppercase, a partial code, a trailing space or a full name is refused, and
  // out keeps its value on failure.
  for (const char* code : {"", "EN", "zh", "zh-CN", "en ", "english"}) {
    SCOPED_TRACE(code);
    EnumLanguage out = LANGUAGE_THAI;
    EXPECT_FALSE(language::FromServiceCode(std::string(code), out));
    EXPECT_EQ(out, LANGUAGE_THAI) << "left alone";
  }
  for (int value : {-1, 20, 1000}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(language::Find(value), nullptr);
    // Values outside the table fall back to the code en and to a height of 1935.
    EXPECT_STREQ(language::ServiceCode(value), "en");
    EXPECT_EQ(language::LicenceHeight(value), 1935);
  }
}

TEST(EnumLanguageTable, RowsWhoseNamesDoNotFollowThePattern) {
  struct Case {
    EnumLanguage value;
    const wchar_t* file;
    const wchar_t* control;
    int height;
  };
  const Case cases[] = {
      {LANGUAGE_ITALIAN, L"language_italiano.xml", L"license_italiano", 1515},
      {LANGUAGE_DUTCH, L"language_nederland.xml", L"license_nederlands", 1655},
      {LANGUAGE_CHINESE_TRAD, L"language_chinesetrad.xml", L"license_chinesetrad", 1265},
      {LANGUAGE_RUSSIAN, L"language_russian.xml", L"license_russian", 1615},
      {LANGUAGE_CZECH, L"language_czech.xml", L"license_czech", 1580},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const LanguageInfo* info = language::Find(c.value);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->file, c.file);
    EXPECT_STREQ(info->licenceControl, c.control);
    EXPECT_EQ(language::LicenceHeight(c.value), c.height);
  }
  // The second argument selects another height; for Chinese it gives 2070 instead of 1265.
  EXPECT_EQ(language::LicenceHeight(LANGUAGE_CHINESE), 1265);
  EXPECT_EQ(language::LicenceHeight(LANGUAGE_CHINESE, true), 2070);
  EXPECT_EQ(language::LicenceHeight(LANGUAGE_ENGLISH, true), 1540);
}

}  // namespace
