#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/ini_file.h"
#include "platform/text.h"
#include "support/temp_dir.h"
#include "system/text_helpers.h"

namespace {

TEST(IniReader, ReadsIntegersTheWayTheSettingsFileNeedsThem) {
  qmtest::TempDir dir;
  const auto file = dir.path() / "qm_downloader.cfg";
  std::ofstream(file) << "\xEF\xBB\xBF; comment\n"
                         "[other]\nAutoRun=7\n"
                         "  [ settings ]  \n"
                         "  autorun =  1  \n"
                         "TestEnv=12abc\n"
                         "FullLog=-3\n"
                         "ReplacePackage=abc\n"
                         "Empty=\n"
                         "Quoted=\"2\"\n"
                         "[Settings]\n"
                         "Late=5\n";
  struct Case {
    const char* section;
    const char* key;
    int expected;
  };
  const Case cases[] = {
      {"Settings", "AutoRun", 1},         // names match whatever their case; blanks trimmed
      {"Settings", "TestEnv", 12},        // leading digits count
      {"Settings", "FullLog", -3},
      {"Settings", "ReplacePackage", 0},  // no number: the default
      {"Settings", "Empty", 0},
      {"Settings", "Quoted", 2},
#ifdef _WIN32
      {"Settings", "Late", 0},            // Windows reads the first section of a name only
#else
      {"Settings", "Late", 5},            // the stand-in reads a section that appears twice
#endif
      {"Settings", "Missing", 0},
      {"Missing", "AutoRun", 0},
      {"other", "AutoRun", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(platform::ReadIniInt(file, c.section, c.key, 0), c.expected);
  }
  EXPECT_EQ(platform::ReadIniInt(dir.path() / "absent.cfg", "Settings", "AutoRun", 9), 9);
}

TEST(TextConversion, RoundTripsAndMarksInvalidInput) {
  const std::wstring chinese = L"服务器返回文件大小非法，中文 ok";
  const std::string utf8 = FuntionImpl::WideToUtf8(chinese);
  EXPECT_EQ(utf8, "服务器返回文件大小非法，中文 ok");  // this source is UTF-8
  EXPECT_EQ(FuntionImpl::Utf8ToWide(utf8), chinese);
  // Pages that hold Chinese give it back whole; the others degrade it, as Windows does.
  const std::string page = platform::AnsiCodePageName();
  if (page == "UTF-8" || page == "CP936" || page == "GBK" || page == "GB18030")
    EXPECT_EQ(FuntionImpl::AnsiToWide(FuntionImpl::WideToAnsi(chinese)), chinese) << "code page " << page;
  else
    EXPECT_EQ(FuntionImpl::WideToAnsi(chinese).substr(0, 3), "???") << "code page " << page;

  struct Case {
    std::string utf8;
    std::wstring wide;
  };
  const Case invalid[] = {
      {"a\xFF" "b", L"a\uFFFD" L"b"},
      {"\xC3(", L"\uFFFD("},
#ifdef _WIN32
      {"end\xE4\xB8", L"end\uFFFD"},  // a sequence cut short: one mark on Windows
#else
      {"end\xE4\xB8", L"end\uFFFD\uFFFD"},  // a sequence cut short: one mark per byte with iconv
#endif
      {std::string("nul\0in", 6), std::wstring(L"nul\0in", 6)},
  };
  for (const Case& c : invalid) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(FuntionImpl::Utf8ToWide(c.utf8), c.wide);
  }
  EXPECT_EQ(FuntionImpl::Utf8ToWide(""), L"");
  EXPECT_EQ(FuntionImpl::WideToUtf8(L""), "");
}

}  // namespace
