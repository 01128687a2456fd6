// Starting real programs: a recorder copied under the names and folders each case needs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

#include "platform/folders.h"
#include "platform/process.h"
#include "support/environment.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "system/pause.h"
#include "system/process_launch.h"
#include "system/text_helpers.h"
#include "telemetry/event_recorder.h"
#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using FuntionImpl::SearchFileInFolder;
using FuntionImpl::StartTargetMainExe;
using telemetry::RecordedEvent;

// Collects every duration passed to the pause function installed in SetUp, so tests check the
// waits requested without depending on timing.
std::vector<unsigned> g_pauses;
void RecordPause(unsigned ms) { g_pauses.push_back(ms); }

#ifdef _WIN32
// Appended to every copied program name so the copies run on each platform and the record name
// matches the program stem.
constexpr const char* kExe = ".exe";
#else
constexpr const char* kExe = "";
#endif

// Quotes keep a path with spaces, such as "Args Folder", one token on the command line.
std::wstring Quoted(const fs::path& p) { return L"\"" + p.wstring() + L"\""; }

class ProcessLaunch : public ::testing::Test {
 protected:
  // QM_LAUNCH_MARK is set here so that every started program can show whether it inherited the
  // installer's environment.
  void SetUp() override {
    g_pauses.clear();
    FuntionImpl::SetPauseFunction(RecordPause);
    fs::create_directories(records);
    qmtest::SetEnv("QM_LAUNCH_RECORD", records.string());
    qmtest::SetEnv("QM_LAUNCH_MARK", "inherited");
  }
  void TearDown() override {
    // Restores the pause function and removes both variables so later tests neither record pauses
    // nor inherit them.
    FuntionImpl::SetPauseFunction(nullptr);
    qmtest::UnsetEnv("QM_LAUNCH_RECORD");
    qmtest::UnsetEnv("QM_LAUNCH_MARK");
  }
  // The recorder under another name in a folder of the case.
  fs::path Program(const fs::path& relativeFolder, const std::string& name) {
    const fs::path folder = dir.path() / relativeFolder;
    fs::create_directories(folder);
    const fs::path target = folder / (name + kExe);
    // The copy records under its own stem, so the name chosen here decides which record file
    // appears; copy_file fails if the target already exists, so each name is copied once per
    // folder.
    fs::copy_file(platform::ProgramPath().parent_path() / (std::string("qm_launch_recorder") + kExe), target);
    return target;
  }
  // What the program of that name wrote, waiting for it to start (a process start, not a time rule).
  std::map<std::string, std::vector<std::string>> Record(const std::string& name) {
    const fs::path file = records / (name + ".txt");
    // Polls for up to about ten seconds; the recorder renames its finished file into place, so
    // once the file exists it is complete. If it never appears, the map stays empty, which tests
    // check with r.empty().
    for (int i = 0; i < 1000 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::map<std::string, std::vector<std::string>> fields;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
      if (auto eq = line.find('='); eq != std::string::npos) fields[line.substr(0, eq)].push_back(line.substr(eq + 1));
    return fields;
  }
  qmtest::TempDir dir;
  // Declared after dir because it is built from dir.path().
  fs::path records = dir.path() / "records";
  telemetry::ScopedEventRecorder events;
  qmtest::LogCapture log;
};

TEST_F(ProcessLaunch, DirectStartRunsInTheProgramsFolderWithTheInstallersEnvironment) {
  const fs::path main = Program("Product", "mainprog");
  // Mode 1 is the direct start; the empty quoted third argument means no second command.
  ASSERT_EQ(StartTargetMainExe(Quoted(main), 1, L"\"\""), 0);
  auto r = Record("mainprog");
  ASSERT_FALSE(r.empty()) << "the program never started";
  // canonical on both sides so links or differently spelled temporary paths still compare equal.
  EXPECT_EQ(fs::canonical(r["cwd"].at(0)), fs::canonical(main.parent_path()));
  EXPECT_EQ(r["mark"].at(0), "inherited");
  EXPECT_TRUE(r["arg"].empty());
#ifndef _WIN32
  EXPECT_EQ(r["uid"].at(0), std::to_string(getuid())) << "the installer's own rights";
#endif
  EXPECT_TRUE(g_pauses.empty()) << "two quotes are no second command";
  EXPECT_TRUE(events.events().empty());
  EXPECT_TRUE(log.hasLine(" [StartTargetMainExe]: 1, " + FuntionImpl::WideToAnsi(Quoted(main)) + ", \"\""));
}

TEST_F(ProcessLaunch, DirectStartOfASecondProgramAfterTwoSeconds) {
  const fs::path main = Program("Product", "mainprog");
  const fs::path sub = Program(fs::path("Product") / "Tools", "subprog");
  // The second program runs in its own Tools folder, after exactly one 2000 ms pause.
  ASSERT_EQ(StartTargetMainExe(Quoted(main), 1, Quoted(sub)), 0);
  EXPECT_FALSE(Record("mainprog").empty());
  auto r = Record("subprog");
  ASSERT_FALSE(r.empty()) << "the second program never started";
  EXPECT_EQ(fs::canonical(r["cwd"].at(0)), fs::canonical(sub.parent_path()));
  EXPECT_EQ(g_pauses, std::vector<unsigned>{2000});
}

// A second command without a folder, or one that cannot start, never changes the result.
// Arguments reach the program as Windows splits a command line.
TEST_F(ProcessLaunch, CommandLineArgumentsArriveSplitAsOnWindows) {
  const fs::path program = Program("Args Folder", "argprog");
  // Covers plain, quoted, escaped-quote, backslash and empty arguments; the trailing "" must
  // arrive as one empty argument.
  ASSERT_EQ(platform::StartProcess(Quoted(program) + L" plain \"two words\" say\\\"hi\\\" back\\slash \"\"", dir.path()), 0u);
  auto r = Record("argprog");
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r["arg"], (std::vector<std::string>{"plain", "two words", "say\"hi\"", "back\\slash", ""}));
  EXPECT_EQ(fs::canonical(r["cwd"].at(0)), fs::canonical(dir.path()));
  // A working folder that does not exist makes the start fail with a nonzero result.
  EXPECT_NE(platform::StartProcess(Quoted(program) + L" x", dir.path() / "no such folder"), 0u);
}

TEST_F(ProcessLaunch, SecondStartFailuresAreNotReported) {
  const fs::path main = Program("Product", "mainprog");
  // A bare name with no folder and a quoted path to nothing both still cost the 2000 ms pause and
  // leave the result at 0.
  for (const std::wstring& second : {std::wstring(L"\"subprog\""), Quoted(dir.path() / "missing" / "nothing")}) {
    g_pauses.clear();
    EXPECT_EQ(StartTargetMainExe(Quoted(main), 1, second), 0);
    EXPECT_EQ(g_pauses, std::vector<unsigned>{2000});
  }
  EXPECT_TRUE(events.events().empty());
  EXPECT_FALSE(fs::exists(records / "subprog.txt"));
}

// A missing main program gives -1 in both modes, with a distinct log line per mode and one
// StartWindowError event each, carrying the same code as the log. No pause is recorded, so no
// second program follows a failed first.
TEST_F(ProcessLaunch, FailuresGiveMinusOneWithTheirEventAndLogLine) {
  const fs::path missing = dir.path() / "Product" / "missing";
  EXPECT_EQ(StartTargetMainExe(Quoted(missing), 1, L"\"\""), -1);
  EXPECT_TRUE(log.hasLine("CreateProcess failed3 (2)"));
  EXPECT_EQ(StartTargetMainExe(Quoted(missing), 0, Quoted(Program("Product", "subprog"))), -1);
  EXPECT_TRUE(log.hasLine(" CreateProcess failed1 (2)"));
  const std::vector<RecordedEvent> expected = {{"Other", "StartWindowError", "2", false},
                                               {"Other", "StartWindowError", "2", false}};
  EXPECT_EQ(events.events(), expected);
  EXPECT_TRUE(g_pauses.empty());
}

#ifndef _WIN32
// Under Wine the explorer opens a folder window instead of starting the program, so the shell start
// is checked on Linux only.
TEST_F(ProcessLaunch, ShellStartRunsDetachedAndAsTheUserRootActsFor) {
  const fs::path main = Program("Product", "mainprog");
  // Both variables are removed so the start runs as the current user, even when the tests
  // themselves run under sudo or pkexec.
  qmtest::UnsetEnv("SUDO_UID");
  qmtest::UnsetEnv("PKEXEC_UID");
  ASSERT_EQ(StartTargetMainExe(Quoted(main), 0, L"\"\""), 0);
  auto r = Record("mainprog");
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r["uid"].at(0), std::to_string(getuid()));
  EXPECT_EQ(r["mark"].at(0), "inherited");
  // Only root may start a program as another user, so the rest runs only as root.
  if (geteuid() != 0) GTEST_SKIP() << "starting as another user needs root";

  // The user needs a way into the case's folders to run the program and leave its record.
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
  // Anyone may write here, so the other user can leave its record.
  fs::permissions(records, fs::perms::all);
  // Removes the first record so that Record waits for the new run.
  fs::remove(records / "mainprog.txt");
  const passwd* nobody = getpwnam("nobody");
  ASSERT_TRUE(nobody);
  qmtest::SetEnv("SUDO_UID", std::to_string(nobody->pw_uid));
  const int result = StartTargetMainExe(Quoted(main), 0, L"\"\"");
  // Unset at once, so later starts are not made as nobody.
  qmtest::UnsetEnv("SUDO_UID");
  ASSERT_EQ(result, 0);
  r = Record("mainprog");
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r["uid"].at(0), std::to_string(nobody->pw_uid));
  // The started program also gets that user's home, while the installer's marker still passes
  // through.
  EXPECT_EQ(r["home"].at(0), nobody->pw_dir);
  EXPECT_EQ(r["mark"].at(0), "inherited");
}
#endif

#ifndef _WIN32
TEST_F(ProcessLaunch, OpeningGoesThroughXdgOpenWhenThereIsOne) {
  const char* saved = std::getenv("PATH");
  const std::string path = saved ? saved : "";
  const fs::path opener = Program("bin", "xdg-open");
  // A PATH holding only an empty folder leaves no xdg-open, so opening fails.
  qmtest::SetEnv("PATH", (dir.path() / "empty").string());
  EXPECT_FALSE(platform::OpenWithShell(L"https://example.com/licence"));
  qmtest::SetEnv("PATH", opener.parent_path().string());
  const bool opened = platform::OpenWithShell(L"https://example.com/licence");
  // PATH is restored before any assertion, so a failure cannot leave it changed.
  qmtest::SetEnv("PATH", path);
  ASSERT_TRUE(opened);
  // The recorder, named xdg-open, must get the URL as its one argument.
  EXPECT_EQ(Record("xdg-open")["arg"], std::vector<std::string>{"https://example.com/licence"});
}
#endif

// Files with the same name sit at several depths to show which one the search returns.
TEST_F(ProcessLaunch, SearchIsDepthFirstAndPrefersTheNearestHit) {
  const fs::path root = dir.path() / "Install";
  const auto touch = [&](const fs::path& relative) {
    fs::create_directories((root / relative).parent_path());
    std::ofstream(root / relative) << "x";
  };
  touch(fs::path("a") / "deep" / "app.exe");
  touch(fs::path("a") / "app.exe");
  touch(fs::path("b") / "only.exe");
  touch(fs::path("c") / "d" / "e" / "nested.exe");
  touch("top.exe");
  touch(fs::path("b") / "top.exe");
  const std::wstring sep(1, fs::path::preferred_separator);
  const std::wstring base = root.wstring();
  const struct {
    std::wstring folder, name, found;
  } cases[] = {
      {base, L"top.exe", base + sep + L"top.exe"},
      {base + sep, L"top.exe", base + sep + L"top.exe"},
      {base, L"app.exe", base + sep + L"a" + sep + L"app.exe"},
      {base + sep, L"only.exe", base + sep + L"b" + sep + L"only.exe"},
      {base, L"nested.exe", base + sep + L"c" + sep + L"d" + sep + L"e" + sep + L"nested.exe"},
      {base, L"absent.exe", L""},
      {base + sep + L"missing", L"top.exe", L""},
  };
  // The results show that a file directly in the folder beats one in a subfolder, that a/app.exe
  // wins over a/deep/app.exe, and that a trailing separator never doubles in the result. An absent
  // name or a missing folder gives an empty string.
  for (const auto& c : cases) EXPECT_EQ(SearchFileInFolder(c.folder, c.name), c.found) << FuntionImpl::WideToAnsi(c.folder + L" " + c.name);
}

}  // namespace
