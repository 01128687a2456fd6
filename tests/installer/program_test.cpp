// qm_downloader as a process: copies of the program in folders of their own, sharing one settings
// file (registry, runtime folder, endpoints on loopback) as instances on one machine do.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/named_mutex.h"
#include "support/environment.h"
#include "support/fake_services.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"
#include "tool_process.h"

namespace {

namespace fs = std::filesystem;
using qmctltest::ToolProcess;

class ProgramCopies : public ::testing::Test {
 protected:
  void SetUp() override {
    m_settings.set("endpoints", "geo", m_geo.origin() + "/json");
    m_settings.set("platform", "ui_language_id", "1033");
    m_settings.set("platform", "network_alive", "1");
    m_reporting.pointAt(m_settings, 100);
    qmtest::SetEnv("TMPDIR", m_dir.path().string());
  }
  void TearDown() override { qmtest::UnsetEnv("TMPDIR"); }

  // A copy of the program in a folder of its own, with the settings file beside it when given.
  fs::path Copy(const std::string& name, const std::string& localSettings = "") {
    const fs::path folder = m_dir.path() / name;
    fs::create_directories(folder);
    const fs::path program = folder / "qm_downloader";
    fs::copy_file(QM_DOWNLOADER_PROGRAM, program, fs::copy_options::overwrite_existing);
    if (!localSettings.empty()) std::ofstream(folder / "qm_downloader.cfg") << localSettings;
    return program;
  }
  void Script(const std::string& lines) {
    const fs::path file = m_dir.path() / "script.txt";
    std::ofstream(file) << lines;
    m_settings.set("automation", "script", file.string());
  }
  // Waits until the process has printed the text; false after 20 s.
  static bool WaitForOutput(const ToolProcess& process, const std::string& text) {
    for (int i = 0; i < 400; ++i) {
      if (process.out().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  ToolProcess Process(const std::string& tag) { return ToolProcess(m_dir.path(), tag); }

  qmtest::TempDir m_dir;
  qmtest::SettingsOverride m_settings{m_dir.path()};
  qmtest::FakeService m_geo{200, R"({"countryCode":"CA"})"};
  qmtest::FakeReportingServices m_reporting;
};

const std::string kShown = "automation: wait install_btn visible 20000 ok";

TEST_F(ProgramCopies, ASecondStartWhileTheWindowIsUpActivatesItAndEndsBeforeDoingAnything) {
  Script("wait install_btn visible 20000\n");
  ToolProcess first = Process("first");
  ASSERT_TRUE(first.start({Copy("a").string()}));
  ASSERT_TRUE(WaitForOutput(first, kShown)) << first.out();

  ToolProcess second = Process("second");
  EXPECT_EQ(second.run({Copy("b").string()}), 0);
  EXPECT_EQ(second.out(), "");  // no log, no window, no script
  first.signal(SIGTERM);
  first.wait();
}

TEST_F(ProgramCopies, AnInstanceHoldingTheMutexWithoutAWindowMakesTheNextOneLeaveWithTheDuplicateLine) {
  platform::NamedMutex held("KDR_Downloader_113");
  ASSERT_TRUE(held.try_lock());
  Script("wait install_btn visible 20000\n");
  ToolProcess run = Process("duplicate");
  EXPECT_EQ(run.run({Copy("a").string()}), 0);
  EXPECT_NE(run.out().find(" Downloader version: "), std::string::npos);  // its window was made
  EXPECT_NE(run.out().find(" Already exist instance, id is: 113"), std::string::npos);
  EXPECT_EQ(run.out().find("automation:"), std::string::npos);  // never shown
  held.unlock();
}

TEST_F(ProgramCopies, WithAutoRunTwoInstancesOfOneProductRunSideBySide) {
  Script("wait install_btn visible 20000\n");
  ToolProcess first = Process("first");
  ToolProcess second = Process("second");
  ASSERT_TRUE(first.start({Copy("a", "[Settings]\nAutoRun=1\n").string()}));
  ASSERT_TRUE(WaitForOutput(first, kShown)) << first.out();
  ASSERT_TRUE(second.start({Copy("b", "[Settings]\nAutoRun=1\n").string()}));
  EXPECT_TRUE(WaitForOutput(second, kShown)) << second.out();
  EXPECT_EQ(second.out().find("Already exist instance"), std::string::npos);
  first.signal(SIGTERM);
  second.signal(SIGTERM);
  first.wait();
  second.wait();
}

// The refusal box has one button; in AutoRun mode such a box answers itself after a second, which
// stands in for the person who reads it.
TEST_F(ProgramCopies, ARefusedCountryShowsOnlyTheBoxThenShutsDownInOrder) {
  m_geo.answer(200, R"({"countryCode":"CN"})");
  Script("wait install_btn visible 20000\n");
  ToolProcess run = Process("refused");
  EXPECT_EQ(run.run({Copy("a", "[Settings]\nAutoRun=1\n").string()}), 0);
  const std::string out = run.out();
  EXPECT_EQ(out.find("automation:"), std::string::npos);  // the window was never shown
  EXPECT_EQ(out.find(" Downloader version: ") != std::string::npos, true);
  const std::size_t box = out.find("ShowMsgBox: 14");
  const std::size_t close = out.find("OnClose()...");
  const std::size_t exit1 = out.find(" Wait exit 1"), exit2 = out.find(" Wait exit 2"), exit3 = out.find(" Wait exit 3");
  ASSERT_NE(box, std::string::npos) << out;
  ASSERT_NE(close, std::string::npos);
  EXPECT_LT(box, close);
  EXPECT_LT(close, exit1);
  EXPECT_LT(exit1, exit2);
  EXPECT_LT(exit2, exit3);
  EXPECT_NE(exit3, std::string::npos);
}

}  // namespace
