// qmctl snapshot: the pictures of every language and the start-up frames, named by what they show.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/canvas.h"
#include "support/environment.h"
#include "support/temp_dir.h"
#include "tool_process.h"

namespace {

namespace fs = std::filesystem;
using qmctltest::ToolProcess;

// Every per-language file name below is expected once for each of these 20 codes.
const char* const kCodes[] = {"en", "ja", "zh-cn", "es", "de", "fr", "ru", "pt", "ar", "it",
                              "zh-tw", "ko", "nl", "id", "tr", "hi", "th", "my", "se", "cz"};

class Snapshot : public ::testing::Test {
 protected:
  // Fonts come from the pinned configuration through the environment inherited by the tool, as in
  // the skin-preview tests.
  Snapshot() { qmtest::SetEnv("FONTCONFIG_FILE", std::string(QM_SOURCE_DIR) + "/tests/drawing/fonts.conf"); }
  qmtest::TempDir dir;
};

// Each language yields 15 message boxes, 1 main, 3 slides, 8 window pages and 1 sheet, which is 28
// files; 20 languages give 560, and the 5 start frames bring the total to 565. The tool's summary
// line must state that count.
TEST_F(Snapshot, WritesEveryPictureOfThePackageNamedByWhatItShows) {
  const fs::path out = dir.path() / "pictures";
  ToolProcess tool(dir.path());
  ASSERT_EQ(tool.run({"snapshot", "--out", out.string()}), 0) << tool.err();

  std::set<std::string> want;
  for (const char* code : kCodes) {
    for (int type = 0; type < 15; ++type) {
      char name[40];
      // %.2d pads the type to two digits, so type 5 gives msgbox-05-en.png. The longest name,
      // msgbox-14-zh-cn.png, is 19 characters, well within the 40-byte buffer.
      std::snprintf(name, sizeof name, "msgbox-%.2d-%s.png", type, code);
      want.insert(name);
    }
    want.insert(std::string("main-") + code + ".png");
    for (int step = 1; step <= 3; ++step) want.insert("slides-" + std::to_string(step) + "-" + code + ".png");
    for (const char* page : {"product", "settings", "licence", "running-10", "running-50", "running-90", "success",
                             "failure"})
      want.insert(std::string("window-") + page + "-" + code + ".png");
    want.insert(std::string("sheet-") + code + ".png");
  }
  // Start-up frames are not per language and appear once each.
  for (const char* frame : {"00", "05", "10", "15", "20"}) want.insert(std::string("start-") + frame + ".png");

  std::set<std::string> got;
  // Every file found must start with the 8-byte PNG signature. Because got is compared with want
  // as a whole, any extra file or any missing one fails the test.
  for (const auto& entry : fs::directory_iterator(out)) {
    got.insert(entry.path().filename().string());
    const std::string bytes = qmctltest::ReadAll(entry.path());
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << entry.path();
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(tool.out(), std::to_string(want.size()) + " pictures in " + out.string() + "\n");

  // Spot checks of sizes: message boxes are 452 wide, and the main window is 650 by 560 in every
  // language.
  const auto box = platform::DecodeImage(qmctltest::ReadAll(out / "msgbox-12-ar.png"));
  const auto main = platform::DecodeImage(qmctltest::ReadAll(out / "main-ko.png"));
  const auto start = platform::DecodeImage(qmctltest::ReadAll(out / "start-05.png"));
  const auto sheet = platform::DecodeImage(qmctltest::ReadAll(out / "sheet-ko.png"));
  ASSERT_TRUE(box && main && start && sheet);
  EXPECT_EQ(box->width, 452);
  EXPECT_EQ(main->width, 650);
  EXPECT_EQ(main->height, 560);
  EXPECT_EQ(start->width, 320);
  // The sheet must be larger than one main picture in both directions.
  EXPECT_GT(sheet->width, main->width) << "the sheet holds the pictures side by side";
  EXPECT_GT(sheet->height, main->height);
  // The installer window at the heights of its pages.
  const struct {
    const char* file;
    int height;
  } pages[] = {{"window-product-ja.png", 371}, {"window-settings-ja.png", 571}, {"window-running-50-ja.png", 360},
               {"window-failure-ja.png", 360}};
  // Every installer page is 650 wide, but its height follows the page, from 360 to 571 here.
  for (const auto& page : pages) {
    const auto image = platform::DecodeImage(qmctltest::ReadAll(out / page.file));
    ASSERT_TRUE(image) << page.file;
    EXPECT_EQ(image->width, 650) << page.file;
    EXPECT_EQ(image->height, page.height) << page.file;
  }
}

TEST_F(Snapshot, NamesWhatIsWrong) {
  // A regular file passed as --out makes the tool fail with the system's "Not a directory" text.
  qmctltest::WriteAll(dir.path() / "file", "x");
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string firstLine;
  } cases[] = {
      {{"snapshot"}, 2, "qmctl: give the folder for the pictures with --out DIR"},
      {{"snapshot", "--out"}, 2, "qmctl: --out needs a value"},
      {{"snapshot", "--out", "x", "--frames"}, 2, "qmctl: unknown option --frames"},
      {{"snapshot", "--out", "x", "extra"}, 2, "qmctl: unexpected argument extra"},
      {{"snapshot", "--out", "x", "--skin", "missing.zip"}, 1,
       "qmctl snapshot: --skin missing.zip: No such file or directory"},
      {{"snapshot", "--out", (dir.path() / "file").string()}, 1,
       "qmctl snapshot: " + (dir.path() / "file").string() + ": Not a directory"},
  };
  // As in the skin-preview cases: argument mistakes exit with 2, and failures on the skin or the
  // folder exit with 1 and a "qmctl snapshot: " prefix.
  for (const Case& c : cases) {
    ToolProcess tool(dir.path());
    EXPECT_EQ(tool.run(c.args), c.code) << c.firstLine;
    EXPECT_EQ(tool.firstErrLine(), c.firstLine);
  }
  ToolProcess help(dir.path());
  EXPECT_EQ(help.run({"snapshot", "--help"}), 0);
  // Help exits with 0 and prints usage on standard output.
  EXPECT_EQ(help.out().rfind("usage: qmctl snapshot --out DIR", 0), 0u);
}

}  // namespace
