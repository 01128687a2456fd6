// The log file is written in the ANSI code page, with the system's line ends; the harness runs this
// once more under a Chinese locale, where Wine's page is 936.
#include <gtest/gtest.h>

#include <filesystem>

#include "download/download_test_helpers.h"
#include "net/libcurl_tool.h"
#include "platform/text.h"
#include "support/temp_dir.h"
#include "system/logging.h"

namespace {

TEST(LogCodePage, ChineseErrorTextInTheAnsiPage) {
  qmtest::TempDir dir;
  const std::filesystem::path file = dir.path() / "run.log";
  qmlog::ConfigureLog(false, file.string());
  CLibcurlTool().figureError(CURLE_WRITE_ERROR);  // "receive data error" in Chinese
  qmlog::ConfigureLog(false, "");
  const std::string log = dltest::ReadFile(file);
  const std::string page = platform::AnsiCodePageName();
  RecordProperty("code_page", page);
  std::string expected;
  if (page == "CP936")
    expected = "\xBD\xD3\xCA\xD5\xCA\xFD\xBE\xDD\xB4\xED\xCE\xF3";
  else if (page == "UTF-8")
    expected = "\xE6\x8E\xA5\xE6\x94\xB6\xE6\x95\xB0\xE6\x8D\xAE\xE9\x94\x99\xE8\xAF\xAF";
  else
    expected = "??????";  // pages without Chinese degrade it
#ifdef _WIN32
  expected += "\r\n";
#else
  expected += "\n";
#endif
  EXPECT_NE(log.find(") " + std::string(" ") + expected), std::string::npos) << log;
}

}  // namespace
