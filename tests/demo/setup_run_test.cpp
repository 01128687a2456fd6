// The demo installer's work: files in the folder, its log, and the installed product's record of
// its start; the built program driven by the command line the network installer writes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/posix/process/spawn_helpers.h"
#include "product/start_record.h"
#include "setup/setup_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Builds the options the parser would give for a complete silent command line, so RunSetup is
// tested without any parsing.
demo::SetupOptions Options(const fs::path& dir, const fs::path& log) {
  demo::SetupOptions o;
  o.verySilent = true;
  o.dir = dir;
  o.language = "en";
  o.log = log;
  o.track = "qm_downloader.exe";
  return o;
}

TEST(SetupRun, InstallsTheFilesAndLogsEachStep) {
  qmtest::TempDir tmp;
  const fs::path dir = tmp.path() / "Program Files" / "Demo Studio";
  const fs::path log = tmp.path() / "logs" / "Demo_Setup.log";
  // A longer file of an earlier install: the new one must replace it whole.
  fs::create_directories(dir);
  // These 100 bytes are longer than the new 5-byte readme. A write that did not truncate would
  // leave "hello" followed by 95 x's.
  std::ofstream(dir / "readme.txt") << std::string(100, 'x');

  // Each payload entry gives a name, its contents and whether it is executable. The 10 and 5 bytes
  // in the expected log lines are the sizes of these contents.
  const std::vector<demo::PayloadFile> files = {{"program", "#!/bin/sh\n", true}, {"readme.txt", "hello", false}};
  // The third argument is the raw command line; the log repeats it after "Setup started: ".
  ASSERT_EQ(demo::RunSetup(Options(dir, log), files, "/VERYSILENT /DIR=..."), demo::kSetupOk);

  EXPECT_EQ(ReadFile(dir / "program"), "#!/bin/sh\n");
  EXPECT_EQ(ReadFile(dir / "readme.txt"), "hello");
  EXPECT_NE(fs::status(dir / "program").permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_EQ(fs::status(dir / "readme.txt").permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_FALSE(fs::exists(dir / "program.part"));
  const std::string text = ReadFile(log);
  for (const std::string& line : std::vector<std::string>{"Setup started: /VERYSILENT /DIR=...", "Install folder: " + dir.string(),
                                 "Language: en", "Tracking: qm_downloader.exe", "Installed program (10 bytes)",
                                 "Installed readme.txt (5 bytes)", "Setup finished, exit code 0"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST(SetupRun, AFolderThatCannotBeMadeFailsAndSaysWhy) {
  qmtest::TempDir tmp;
  // A plain file at taken means taken/Demo cannot be created. The log sits beside taken, so it can
  // still say why.
  std::ofstream(tmp.path() / "taken") << "a file where the folder should go";
  const fs::path log = tmp.path() / "setup.log";
  EXPECT_EQ(demo::RunSetup(Options(tmp.path() / "taken" / "Demo", log), {{"program", "x", true}}, ""),
            demo::kSetupFailed);
  EXPECT_NE(ReadFile(log).find("Setup failed: cannot make the install folder"), std::string::npos) << ReadFile(log);
}

TEST(SetupRun, ASharedFileIsWritableByEveryoneAndKeepsWhatItHolds) {
  qmtest::TempDir tmp;
  const fs::path fresh = tmp.path() / "fresh.log", kept = tmp.path() / "kept.log";
  std::ofstream(kept) << "an earlier start\n";
  // kept starts with owner-only access. MakeSharedFile has to grant others write and still keep
  // its contents, while fresh is created empty.
  fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write);
  for (const fs::path& file : {fresh, kept}) {
    ASSERT_TRUE(demo::MakeSharedFile(file)) << file;
    EXPECT_NE(fs::status(file).permissions() & fs::perms::others_write, fs::perms::none) << file;
  }
  EXPECT_EQ(ReadFile(fresh), "");
  EXPECT_EQ(ReadFile(kept), "an earlier start\n");
  EXPECT_FALSE(demo::MakeSharedFile(tmp.path() / "no such folder" / "x.log"));
}

TEST(SetupRun, JoinArgumentsQuotesWhatWouldSplit) {
  // An argument with a space or an empty argument is quoted, and quotes inside it become \".
  // /LANG=en needs no quotes and stays bare.
  EXPECT_EQ(demo::JoinArguments({"/DIR=/a b", "/LANG=en", "", "say \"hi\""}),
            "\"/DIR=/a b\" /LANG=en \"\" \"say \\\"hi\\\"\"");
}

// The built installer started the way the network installer starts it on this system: one
// Windows-style command line, split into arguments by the platform's rules.
TEST(SetupProgram, InstallsFromTheInstallersCommandLineAndTheProductRecordsItsStart) {
  qmtest::TempDir tmp;
  const fs::path dir = tmp.path() / "Demo Studio";
  const fs::path log = tmp.path() / "Quillmark Demo Studio_Setup_20261217010203.log";
  // The install folder and the log name both contain spaces. Only the quotes in this line keep
  // each of them one argument once SplitCommandLine splits it.
  const std::string line = std::string("\"") + QM_DEMO_SETUP + "\" /VERYSILENT /SP- /NORESTART /DIR=\"" +
                           dir.string() + "\" /LANG=ja /LOG=\"" + log.string() + "\" /sptrack \"qm_downloader.exe\"";
  const auto setup = platform::posix::RunAndWait(platform::posix::SplitCommandLine(line));
  ASSERT_TRUE(setup);
  ASSERT_EQ(setup->exitCode, 0) << setup->output;
  for (const char* name : {"qm_demo_product", "readme.txt", "sample.dat"}) EXPECT_TRUE(fs::exists(dir / name)) << name;
  EXPECT_GE(fs::file_size(dir / "sample.dat"), 1024u * 1024u);
  // Ready for a product started with fewer rights than its installer had.
  EXPECT_NE(fs::status(dir / demo::kStartLogName).permissions() & fs::perms::others_write, fs::perms::none);
  // The trailing newline checks that the folder is logged without the quotes it had on the command
  // line.
  EXPECT_NE(ReadFile(log).find("Install folder: " + dir.string() + "\n"), std::string::npos) << ReadFile(log);
  EXPECT_NE(ReadFile(log).find("Tracking: qm_downloader.exe\n"), std::string::npos);

  const auto product = platform::posix::RunAndWait({(dir / "qm_demo_product").string(), "--from", "a b"});
  ASSERT_TRUE(product);
  EXPECT_EQ(product->exitCode, 0) << product->output;
  // id -un names the user running the test, which the product's start record has to name too.
  const auto who = platform::posix::RunAndWait({"/usr/bin/id", "-un"});
  ASSERT_TRUE(who);
  const std::string user = who->output.substr(0, who->output.find('\n'));
  const std::string record = ReadFile(dir / demo::kStartLogName);
  EXPECT_NE(record.find(" user=" + user + " "), std::string::npos) << record;
  EXPECT_NE(record.find(" args=[\"--from\", \"a b\"]\n"), std::string::npos) << record;
  // The record starts with the time: "time=" followed by a year that begins with 20.
  EXPECT_EQ(record.rfind("time=20", 0), 0u) << record;
}

TEST(SetupProgram, RefusesAnUnknownSwitchAndInstallsNothing) {
  qmtest::TempDir tmp;
  const auto setup = platform::posix::RunAndWait(
      {QM_DEMO_SETUP, "/VERYSILENT", "/DIR=" + (tmp.path() / "d").string(), "/TASKS=desktopicon"});
  ASSERT_TRUE(setup);
  EXPECT_EQ(setup->exitCode, demo::kSetupUsage);
  // The unknown switch ends the run with kSetupUsage before any install folder is created.
  EXPECT_FALSE(fs::exists(tmp.path() / "d"));
}

TEST(StartRecord, EscapesQuotesAndBackslashes) {
  // The fields are time, user, uid, cwd and args. cwd is quoted because of its space. In args a
  // quote becomes \" and a backslash becomes \\, and the empty argument is written as "".
  demo::StartRecord r{"2026-01-02T03:04:05Z", "ann", 1000, "/w d", {"a\"b", "c\\d", ""}};
  EXPECT_EQ(demo::FormatStartRecord(r),
            "time=2026-01-02T03:04:05Z user=ann uid=1000 cwd=\"/w d\" args=[\"a\\\"b\", \"c\\\\d\", \"\"]");
}

}  // namespace
