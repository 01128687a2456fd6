// qmctl skin-preview: a layout of the package rendered to a PNG with a language's texts.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/canvas.h"
#include "support/environment.h"
#include "support/temp_dir.h"
#include "tool_process.h"

namespace {

namespace fs = std::filesystem;
using qmctltest::ToolProcess;

// The font setting is placed in this process's environment, which ToolProcess::start passes on
// through environ, so each render uses the same fonts.
class SkinPreview : public ::testing::Test {
 protected:
  // The tool inherits the pinned fonts.
  SkinPreview() { qmtest::SetEnv("FONTCONFIG_FILE", std::string(QM_SOURCE_DIR) + "/tests/drawing/fonts.conf"); }
  // Each render gets its own tag, so its .out, .err and .png do not overwrite another's. A nonzero
  // exit is recorded as a non-fatal failure with the tool's standard error, and nullopt is
  // returned instead of decoding a picture that may not have been written; the caller's ASSERT
  // then stops the test.
  std::optional<platform::Image> Render(const std::vector<std::string>& args, const std::string& name) {
    ToolProcess tool(dir.path(), name);
    std::vector<std::string> all = {"skin-preview", "--out", (dir.path() / (name + ".png")).string()};
    all.insert(all.end(), args.begin(), args.end());
    if (tool.run(all) != 0) {
      ADD_FAILURE() << tool.err();
      return std::nullopt;
    }
    return platform::DecodeImage(qmctltest::ReadAll(dir.path() / (name + ".png")));
  }
  qmtest::TempDir dir;
};

TEST_F(SkinPreview, RendersTheMainWindowWithTheLanguagesTexts) {
  // English is what the tool renders when no --language is given.
  const auto english = Render({}, "en");
  const auto arabic = Render({"--language", "ar"}, "ar");
  ASSERT_TRUE(english && arabic);
  EXPECT_EQ(english->width, 650);
  EXPECT_EQ(english->height, 560);
  // The title band is the same picture; the install button's text is not.
  EXPECT_EQ(english->At(10, 10), arabic->At(10, 10));
  int differ = 0;
  // The window 195 to 454 by 180 to 231 covers 260 by 52 = 13520 pixels; more than 100 of them
  // must differ between the two languages.
  for (int y = 180; y < 232; ++y)
    for (int x = 195; x < 455; ++x) differ += english->At(x, y) != arabic->At(x, y);
  EXPECT_GT(differ, 100);

  const auto box = Render({"--layout", "MessageBox.xml", "--language", "ja"}, "box");
  ASSERT_TRUE(box);
  // The message-box layout makes the picture 452 wide, not the main window's 650.
  EXPECT_EQ(box->width, 452) << "the picture has the layout's window size";
}

// Mistakes in the arguments exit with 2 and a "qmctl: " line, while failures met while working
// exit with 1 and a "qmctl skin-preview: " line. Each case reuses the default tag, and start
// truncates the output files, so firstErrLine reads only that run.
TEST_F(SkinPreview, NamesWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* firstLine;
  } cases[] = {
      {{"skin-preview"}, 2, "qmctl: give either --out FILE.png or --window"},
      {{"skin-preview", "--out", "a.png", "--window"}, 2, "qmctl: give either --out FILE.png or --window"},
      {{"skin-preview", "--out", "a.png", "--language", "xx"}, 2,
       "qmctl: unknown language xx (a service code such as en, ar, zh-tw)"},
      {{"skin-preview", "--out"}, 2, "qmctl: --out needs a value"},
      {{"skin-preview", "--out", "a.png", "--frame"}, 2, "qmctl: unknown option --frame"},
      {{"skin-preview", "--out", "a.png", "--layout", "nosuch.xml"}, 1,
       "qmctl skin-preview: cannot build nosuch.xml from the skin"},
      {{"skin-preview", "--out", "a.png", "--skin", "missing.zip"}, 1,
       "qmctl skin-preview: --skin missing.zip: No such file or directory"},
      {{"skin-preview", "--out", (fs::path("no") / "such" / "dir.png").string()}, 1,
       "qmctl skin-preview: no/such/dir.png: cannot write the picture"},
  };
  for (const Case& c : cases) {
    ToolProcess tool(dir.path());
    EXPECT_EQ(tool.run(c.args), c.code) << c.firstLine;
    EXPECT_EQ(tool.firstErrLine(), c.firstLine);
  }
  ToolProcess help(dir.path());
  EXPECT_EQ(help.run({"skin-preview", "--help"}), 0);
  // Help exits with 0 and prints its usage on standard output, not standard error.
  EXPECT_EQ(help.out().rfind("usage: qmctl skin-preview [--skin ZIP]", 0), 0u);
}

}  // namespace
