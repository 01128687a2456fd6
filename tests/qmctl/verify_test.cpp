// qmctl verify: one verdict line per file, exit 0 only when every file verified.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/qmctl/usage.h"
#include "support/settings_override.h"
#include "support/signed_samples.h"
#include "support/temp_dir.h"
#include "tool_process.h"

namespace {

namespace fs = std::filesystem;

class QmctlVerify : public ::testing::Test {
 protected:
  void SetUp() override {
    // SignedSamples::Get returns one sample set shared by all tests. An empty dir() means the
    // samples could not be built, and error() says why, so each test stops here before starting
    // the tool.
    ASSERT_FALSE(samples.dir().empty()) << samples.error();
    // Points the platform's trusted roots at the samples' root.pem, so files signed under that
    // root can verify in this test.
    settings.set("platform", "trusted_roots", (samples / "root.pem").string());
  }
  // Builds the full path of a named sample file as the text the tool receives on its command line.
  std::string S(const char* name) const { return (samples / name).string(); }

  const qmtest::SignedSamples& samples = qmtest::SignedSamples::Get();
  qmtest::TempDir dir;
  // Members are built in declaration order, so dir already exists when its path is given to the
  // settings override. Each test gets its own folder and settings, while the sample set is shared.
  qmtest::SettingsOverride settings{dir.path()};
};

TEST_F(QmctlVerify, SignedFilesUnderTheTrustedRootPass) {
  qmctltest::ToolProcess tool(dir.path());
  // One verdict line per argument, in argument order. Exit code 0 needs every file to verify, and
  // stderr is printed if it does not.
  ASSERT_EQ(tool.run({"verify", S("signed.exe"), S("signed.bin")}), 0) << tool.err();
  EXPECT_EQ(tool.out(), "The file \"" + S("signed.exe") + "\" is signed and the signature was verified.\n" +
                            "The file \"" + S("signed.bin") + "\" is signed and the signature was verified.\n");
  EXPECT_EQ(tool.err(), "");
}

TEST_F(QmctlVerify, EveryOtherVerdictFailsAndEachLineNamesItsFile) {
  const std::string missing = (dir.path() / "missing.exe").string();
  qmctltest::ToolProcess tool(dir.path());
  // A single verified file among four failures still gives exit 1. The missing path lies inside
  // the temp folder and is never created.
  ASSERT_EQ(tool.run({"verify", S("plain.exe"), S("tampered.bin"), S("signed.exe"), S("untrusted.exe"), missing}), 1);
  // Unsigned and unknown-error verdicts quote the file name, a failed check prints the bare path
  // and then an error code, and the one good file keeps its usual line.
  EXPECT_EQ(tool.out(), "The file \"" + S("plain.exe") + "\" is not signed.\n" +                             //
                            S("tampered.bin") + ": Error is: 0x80096010.\n" +                               //
                            "The file \"" + S("signed.exe") + "\" is signed and the signature was verified.\n" +  //
                            S("untrusted.exe") + ": Error is: 0x800b0109.\n" +                              //
                            "An unknown error occurred trying to verify the signature of the \"" + missing +
                            "\" file.\n");

  // Without the extra root the test signer is as untrusted as any other.
  settings.set("platform", "trusted_roots", "");
  // The tool is started after the setting is cleared. The same signed.bin that passed in the first
  // test now gets the same code that untrusted.exe got above.
  qmctltest::ToolProcess plain(dir.path(), "plain");
  EXPECT_EQ(plain.run({"verify", S("signed.bin")}), 1);
  EXPECT_EQ(plain.out(), S("signed.bin") + ": Error is: 0x800b0109.\n");
}

TEST_F(QmctlVerify, HelpAndBadArguments) {
  qmctltest::ToolProcess help(dir.path(), "help");
  // "--help" after the command prints only that command's help text and exits 0.
  EXPECT_EQ(help.run({"verify", "--help"}), 0);
  EXPECT_EQ(help.out(), qmctl::CommandHelp("verify"));
  EXPECT_NE(qmctl::MainUsage().find("qmctl verify FILE..."), std::string::npos);

  // Each bad invocation must exit 2, report its error on the first stderr line and print nothing
  // on stdout.
  const struct {
    std::vector<std::string> args;
    std::string firstLine;
  } cases[] = {
      {{"verify"}, "qmctl: verify needs a FILE"},
      {{"verify", "--roots", S("signed.exe")}, "qmctl: unknown option --roots"},
  };
  for (const auto& c : cases) {
    qmctltest::ToolProcess tool(dir.path(), "bad");
    EXPECT_EQ(tool.run(c.args), 2) << c.firstLine;
    EXPECT_EQ(tool.firstErrLine(), c.firstLine);
    EXPECT_EQ(tool.out(), "");
  }
  // A name that looks like an option is a file after "--".
  qmctltest::ToolProcess dashed(dir.path(), "dashed");
  // The missing file gets the unknown-error verdict and exit 1, not the usage exit 2.
  EXPECT_EQ(dashed.run({"verify", "--", "-x"}), 1);
  EXPECT_EQ(dashed.out(), "An unknown error occurred trying to verify the signature of the \"-x\" file.\n");
}

}  // namespace
