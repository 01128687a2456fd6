// The program's own pieces: the early identifier, the debug command line and the automation script.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/program/automation_script.h"
#include "app/program/early_identifier.h"
#include "app/program/installer_main.h"
#include "kit/control.h"
#include "window_harness.h"
#include "zip_fixture.h"

namespace {

// The three bytes of the UTF-8 byte-order mark.
const std::string kBom = "\xEF\xBB\xBF";

TEST(EarlyIdentifier, IsTheTextBetweenTheQuotesAfterTheFirstDownloaderIdAndItsEquals) {
  const struct {
    std::string file;
    std::string expected;
  } cases[] = {
      {kBom + R"(<Window><Label name="Downloader_id" text="113" /></Window>)", "113"},
      {kBom + R"(<Label name="Downloader_id" text="" />)", ""},
      {kBom + R"(<Label name="Site_id" text="1" />)", ""},
      // A text search: the first occurrence wins, even in a comment.
      {kBom + R"(<!-- Downloader_id="7" --><Label name="Downloader_id" text="113" />)", "7"},
      // The byte-order mark's three bytes are skipped whatever they are.
      {R"(Downloader_id="9")", ""},
      {"", ""},
  };
  // Each failure prints the input that caused it.
  for (const auto& c : cases) EXPECT_EQ(app::DownloaderIdFromConfigureText(c.file), c.expected) << c.file;
}

TEST(EarlyIdentifier, ComesFromTheSkinsConfigurationAndIsAbsentWithoutAnArchive) {
  // MakeZip builds an archive in memory, with one entry per name/content pair.
  const std::string withId = kittest::MakeZip({{"Configure/Configure.XML", kBom + R"(<L name="Downloader_id" text="205"/>)"}});
  const std::string withoutEntry = kittest::MakeZip({{"InstallMainWnd.xml", "<Window/>"}});
  EXPECT_EQ(app::ReadEarlyDownloaderId(withId.data(), withId.size()), std::optional<std::string>("205"));
  // A readable archive without the configuration entry gives an empty id, not nullopt. Only an
  // unreadable archive gives nullopt.
  EXPECT_EQ(app::ReadEarlyDownloaderId(withoutEntry.data(), withoutEntry.size()), std::optional<std::string>(""));
  const std::string notZip = "PK but not really";
  // Starting with the zip signature is not enough to count as an archive.
  EXPECT_EQ(app::ReadEarlyDownloaderId(notZip.data(), notZip.size()), std::nullopt);
  EXPECT_EQ(app::ReadEarlyDownloaderId(nullptr, 0), std::nullopt);
}

TEST(DebugConsole, OnlyTheExactCommandLineDebugAsksForIt) {
  EXPECT_TRUE(app::IsDebugCommandLine(L"debug"));
  // Prints the length, since several of the rejected inputs differ from "debug" only by spaces.
  for (const wchar_t* other : {L"", L"Debug", L"DEBUG", L"debug ", L" debug", L"debug now", L"-debug"})
    EXPECT_FALSE(app::IsDebugCommandLine(other)) << std::wstring(other).size();
}

// Runs the script against the window; returns what it printed.
std::string RunScript(app::InstallUIMainWnd& window, CUiAutomation& ui, const std::vector<std::string>& lines,
                      bool* result = nullptr) {
  // A temporary FILE* catches what the script prints, because RunAutomationScript writes to a
  // stdio stream.
  std::FILE* out = std::tmpfile();
  app::ScriptOptions options;
  options.defaultWaitMs = 300;
  // Waiting moves the window thread's clock, so timers fire as the script waits.
  options.sleep = [&](unsigned ms) { ui.AdvanceClock(ms); };
  const bool ok = app::RunAutomationScript(lines, ui, out, options);
  if (result) *result = ok;
  // Rewinds first, because the stream's position is still at the end of what was written.
  std::rewind(out);
  std::string text;
  for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
  std::fclose(out);
  (void)window;
  return text;
}

TEST(AutomationScript, RunsEachCommandAndPrintsItsOutcome) {
  installertest::WindowHarness harness;
  // With autoRun the install starts by itself, which the later "wait install_btn hidden" depends
  // on.
  harness.autoRun = true;  // the install starts by itself after 2 s: something to wait for
  const std::string shot = (harness.dir() / "page.png").string();
  harness.Run([&](app::InstallUIMainWnd& window, CUiAutomation& ui) {
    bool ok = false;
    // The comment and blank lines print nothing, and leading spaces are ignored. Every other line
    // prints one "ok" line in order.
    const std::string out = RunScript(window, ui,
                                      {
                                          "# a comment",
                                          "",
                                          "  wait install_btn visible",
                                          "click install_setting",
                                          "type install_file_path_edit /opt/two words",
                                          "select language_combox 1",
                                          "shot " + shot,
                                          "sleep 10",
                                          "wait install_btn hidden 5000",
                                          "wait install_progress enabled",
                                      },
                                      &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(out,
              "automation: wait install_btn visible ok\n"
              "automation: click install_setting ok\n"
              "automation: type install_file_path_edit /opt/two words ok\n"
              "automation: select language_combox 1 ok\n"
              "automation: shot " + shot + " ok\n"
              "automation: sleep 10 ok\n"
              "automation: wait install_btn hidden 5000 ok\n"
              "automation: wait install_progress enabled ok\n");
    EXPECT_NE(window.GetInstallPath().find(L"/opt/two words"), std::wstring::npos);
    // Selecting index 1 of the language box switches the window to Japanese.
    EXPECT_EQ(window.CurrentLanguage(), LANGUAGE_JAPANESE);
  });
  // Checked after Run returns, so the screenshot file outlived the script.
  EXPECT_TRUE(std::filesystem::exists(shot));
}

TEST(AutomationScript, AFailedCommandEndsTheScript) {
  const struct {
    const char* line;
  } failing[] = {
      {"click no_such_control"},
      {"wait install_progress visible 200"},  // not shown in time
      {"wait install_btn shown"},            // no such state
      {"select language_combox x"},
      {"sleep soon"},
      {"jump install_btn"},
  };
  for (const auto& f : failing) {
    SCOPED_TRACE(f.line);
    installertest::WindowHarness harness;
    harness.Run([&](app::InstallUIMainWnd& window, CUiAutomation& ui) {
      bool ok = true;
      // The line after the failing one is "click install_btn", so nothing more printed and no
      // install started both show that the script stopped.
      const std::string out = RunScript(window, ui, {f.line, "click install_btn"}, &ok);
      EXPECT_FALSE(ok);
      EXPECT_EQ(out, std::string("automation: ") + f.line + " failed\n");
    });
    // No worker started, so the trailing click never ran.
    EXPECT_EQ(harness.workerStarts(), 0);
  }
}

TEST(AutomationScript, AWaitEndsOnceTheWindowIsGone) {
  installertest::WindowHarness harness;
  harness.Run([&](app::InstallUIMainWnd& window, CUiAutomation& ui) {
    // The window is destroyed before the script runs.
    window.DestroyWindow(0);
    std::FILE* out = std::tmpfile();
    app::ScriptOptions options;
    int polls = 0;
    options.sleep = [&](unsigned) { ++polls; };
    // The timeout is huge, yet the wait must still fail.
    EXPECT_FALSE(app::RunAutomationScript({"wait install_progress visible 600000"}, ui, out, options));
    std::fclose(out);
    // No sleep at all: the wait saw the missing window before its first poll.
    EXPECT_EQ(polls, 0);
  });
}

}  // namespace
