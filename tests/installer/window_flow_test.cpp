// The running page: the worker's messages, the progress timers, the AutoRun timers and retries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "app/install_paths.h"
#include "system/install_checks.h"

#include "kit/control.h"
#include "kit/progress.h"
#include "platform/registry.h"
#include "window_harness.h"

namespace {

using installertest::Pump;
using installertest::Read;
using installertest::WindowHarness;

// Starts an attempt and waits on the running page.
void StartRunning(app::InstallUIMainWnd& window, CUiAutomation& ui) {
  // The click has to land before the page check, and Pump lets any message the click posted be
  // handled first. An ASSERT that fails here only returns from this helper, so the calling test
  // body keeps running with the failure recorded.
  ASSERT_TRUE(ui.Click(L"install_btn"));
  Pump();
  // Page 1 of main_tablayout is the running page, and every test in this file waits for it before
  // posting worker messages.
  ASSERT_EQ(installertest::CurrentPage(window, L"main_tablayout"), 1);
}

// Read records a missing control as a failed expectation and returns a default-constructed state,
// so this returns that default value when install_progress cannot be found.
int Progress(CUiAutomation& ui) { return Read(ui, L"install_progress").value; }

// Each case is one worker message and its wParam, the box types the harness must record in order
// (empty means no box), and whether the failure layout or the success layout is the one shown.
struct MessageCase {
  const char* name;
  unsigned message;
  std::uintptr_t wParam;
  std::vector<EnumMsgType> boxes;
  bool failurePage;  // else the success page
};

// Before the message, closing must ask (MsgCancel). After any result, closing must be quiet. Every
// result leads to page 0 of main_tablayout and page 1 of page_layout. The failure and success
// layouts differ only in which one is visible.
TEST(InstallerWindow, EachWorkerResultShowsItsBoxAndResultPageAndClosesQuietlyAfter) {
  const MessageCase cases[] = {
      {"offline", app::WM_DOWNLOAD_FAILED, 9, {MsgInternetFail}, true},
      {"stalled", app::WM_DOWNLOAD_FAILED, 10, {MsgInternetTimeout}, true},
      {"cdn failing", app::WM_DOWNLOAD_FAILED, 11, {MsgInternetTimeout}, true},
      {"unusable address", app::WM_DOWNLOAD_FAILED, 14, {MsgUrlFail}, true},
      {"incomplete", app::WM_DOWNLOAD_FAILED, 12, {MsgUrlFail}, true},
      {"install timeout", app::WM_INSTALL_TIMEOUT, 0, {MsgInstallTimeout}, true},
      {"bad signature", app::WM_VERIFY_FAILED, 0, {MsgMd5Fail}, true},
      {"no space", app::WM_NO_SPACE, 0, {}, true},
      {"installed", app::WM_INSTALL_FINISHED, 0, {}, false},
      {"package downloaded", app::WM_APP_DOWNLOADED, 0, {}, false},
  };
  // A new harness and window per case keeps boxes and recorded events from one case out of the
  // next.
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    WindowHarness harness;
    harness.Run([&](app::InstallUIMainWnd& window, CUiAutomation& ui) {
      StartRunning(window, ui);
      EXPECT_EQ(window.CloseMessageType(), MsgCancel);
      // The four WM_DOWNLOAD_FAILED cases differ only in wParam. The table maps 9 to
      // MsgInternetFail, both 10 and 11 to MsgInternetTimeout, and both 12 and 14 to MsgUrlFail.
      window.PostWindowMessage(c.message, c.wParam);
      Pump();
      EXPECT_EQ(harness.boxes, c.boxes);
      EXPECT_EQ(installertest::CurrentPage(window, L"main_tablayout"), 0);
      EXPECT_EQ(installertest::CurrentPage(window, L"page_layout"), 1);
      EXPECT_EQ(Read(ui, L"layout_install_fail").visible, c.failurePage);
      EXPECT_EQ(Read(ui, L"layout_install_ok").visible, !c.failurePage);
      EXPECT_EQ(window.CloseMessageType(), MsgQuietClose);
      // The bar is checked only for the downloaded case, which must fill it to 100.
      if (c.message == app::WM_APP_DOWNLOADED) {
        EXPECT_EQ(Progress(ui), 100);
      }
      // The "8.DownFail" event must be sent for the WM_DOWNLOAD_FAILED cases and for no other
      // message.
      EXPECT_EQ(harness.HasEvent("Download", "8.DownFail", "First"), c.message == app::WM_DOWNLOAD_FAILED);
    });
  }
}

// The value may not exist before the first failure, so the first read's result is ignored and
// before stays empty. The later read must succeed and give a different value, and the box must
// still follow.
TEST(InstallerWindow, ACdnFailureRaisesTheRequestCounterBeforeItsBox) {
  WindowHarness harness;
  harness.Run([&](app::InstallUIMainWnd& window, CUiAutomation& ui) {
    StartRunning(window, ui);
    std::wstring before;
    FuntionImpl::ReadUninstallValue(window, L"RequestTooMuchTimes", before);
    window.PostWindowMessage(app::WM_DOWNLOAD_FAILED, 11);
    Pump();
    std::wstring after;
    ASSERT_TRUE(FuntionImpl::ReadUninstallValue(window, L"RequestTooMuchTimes", after));
    EXPECT_NE(after, before);
    EXPECT_EQ(harness.boxes, std::vector<EnumMsgType>{MsgInternetTimeout});
  });
}

// Only rises count. For 40, 30, 40, 55, 12 the bar goes to 40, ignores 30 and the repeated 40,
// goes to 55 and ignores 12, ending at 55. The label must show the same number.
TEST(InstallerWindow, ProgressMessagesOnlyRaiseTheBar) {
  WindowHarness harness;
  harness.Run([&](app::InstallUIMainWnd& window, CUiAutomation& ui) {
    StartRunning(window, ui);
    for (int percent : {40, 30, 40, 55, 12}) window.PostWindowMessage(app::WM_DOWNLOAD_PROGRESS, percent);
    Pump();
    EXPECT_EQ(Progress(ui), 55);
    EXPECT_NE(Read(ui, L"install_label").text.find(L"55"), std::wstring::npos);
  });
}

// Starting verification sets the bar to 80 and each 2000 ms adds one: 1999 ms gives no change,
// 2000 ms gives 81. Thirty more periods would reach 111, but the bar stops at 90.
TEST(InstallerWindow, VerificationCreepsByOneEveryTwoSecondsUpToNinetyOrUntilDone) {
  WindowHarness harness;
  harness.Run([&](app::InstallUIMainWnd& window, CUiAutomation& ui) {
    StartRunning(window, ui);
    window.PostWindowMessage(app::WM_VERIFY_STARTED);
    Pump();
    EXPECT_EQ(Progress(ui), 80);
    ui.AdvanceClock(1999);
    EXPECT_EQ(Progress(ui), 80);
    ui.AdvanceClock(1);
    EXPECT_EQ(Progress(ui), 81);
    ui.AdvanceClock(2000 * 30);
    EXPECT_EQ(Progress(ui), 90);

    // Clearing verifyDone and posting the start again puts the bar back at 80, one period later
    // 81. Setting verifyDone then stops the creep, so five more periods leave it at 81.
    window.Shared().verifyDone = 0;
    window.PostWindowMessage(app::WM_VERIFY_STARTED);
    Pump();
    ui.AdvanceClock(2000);
    EXPECT_EQ(Progress(ui), 81);
    window.Shared().verifyDone = 1;
    ui.AdvanceClock(2000 * 5);
    EXPECT_EQ(Progress(ui), 81);
  });
}

// The verify start then the install start leave the bar at 90. At 40 ms a step, 200 ms adds five
// (95), and 10000 ms would add 250 but the bar stops at 99. A second install start resets to 90,
// 80 ms adds two (92), and installDone freezes it there.
TEST(InstallerWindow, InstallationCreepsAtARateSetByThePackageSizeBelowAHundred) {
  WindowHarness harness;
  harness.Run([&](app::InstallUIMainWnd& window, CUiAutomation& ui) {
    StartRunning(window, ui);
    // A package of 7168000 bytes: (7168000 / 71680 / 10) * 4 = 40 ms a step.
    std::wstring dir;
    // The package must sit at the path the window derives from the download directory and the
    // configured version, because its size on disk sets the step interval.
    ASSERT_TRUE(app::GetDownloadDir(window.GetPaintManager(), dir));
    const std::filesystem::path package =
        std::filesystem::path(dir) / app::GetPackageName(window.GetPaintManager(), window.Configure().Software_version);
    { std::ofstream create(package); }
    // The file only needs the size. resize_file fills it with zero bytes.
    std::filesystem::resize_file(package, 7168000);

    window.PostWindowMessage(app::WM_VERIFY_STARTED);
    window.PostWindowMessage(app::WM_INSTALL_STARTED);
    Pump();
    EXPECT_EQ(Progress(ui), 90);
    ui.AdvanceClock(200);  // five steps; the verification creep is stopped
    EXPECT_EQ(Progress(ui), 95);
    ui.AdvanceClock(10000);
    EXPECT_EQ(Progress(ui), 99);

    window.PostWindowMessage(app::WM_INSTALL_STARTED);
    Pump();
    ui.AdvanceClock(80);
    EXPECT_EQ(Progress(ui), 92);
    window.Shared().installDone = 1;
    ui.AdvanceClock(400);
    EXPECT_EQ(Progress(ui), 92);
  });
}

// Each 2000 ms adds one (three periods give 3) until the bar reaches 5. A progress message of 20
// then takes over, and three more periods leave it at 20.
TEST(InstallerWindow, TheConfigurationFetchTimerCreepsToFiveAndStops) {
  WindowHarness harness;
  harness.Run([&](app::InstallUIMainWnd& window, CUiAutomation& ui) {
    StartRunning(window, ui);
    // The timer is set from a separate thread, as the worker would set it. The thread is joined
    // before Pump handles what it posted.
    std::thread([&] { window.SetWindowTimer(app::kTimerConfigFetch, 2000); }).join();
    Pump();
    ui.AdvanceClock(2000 * 3);
    EXPECT_EQ(Progress(ui), 3);
    ui.AdvanceClock(2000 * 10);
    EXPECT_EQ(Progress(ui), 5);
    window.PostWindowMessage(app::WM_DOWNLOAD_PROGRESS, 20);
    Pump();
    ui.AdvanceClock(2000 * 3);
    EXPECT_EQ(Progress(ui), 20);
  });
}

// In both modes nothing happens before 2000 ms. At 2000 ms only AutoRun switches to the running
// page. In AutoRun, a WM_NO_SPACE result returns to page 0, and 1000 ms later the window retries
// on its own: back on page 1, userRetry set, and the try-again event sent.
TEST(InstallerWindow, AutoRunInstallsAfterTwoSecondsAndRetriesAFailureAfterOne) {
  for (bool autoRun : {false, true}) {
    SCOPED_TRACE(autoRun ? "AutoRun" : "interactive");
    WindowHarness harness;
    harness.autoRun = autoRun;
    harness.Run([&](app::InstallUIMainWnd& window, CUiAutomation& ui) {
      ui.AdvanceClock(1999);
      EXPECT_EQ(installertest::CurrentPage(window, L"main_tablayout"), 0);
      ui.AdvanceClock(1);
      Pump();
      EXPECT_EQ(installertest::CurrentPage(window, L"main_tablayout"), autoRun ? 1 : 0);
      // The interactive run ends its body here, leaving the window on the product page.
      if (!autoRun) return;
      window.PostWindowMessage(app::WM_NO_SPACE);
      Pump();
      EXPECT_EQ(installertest::CurrentPage(window, L"main_tablayout"), 0);
      ui.AdvanceClock(1000);
      Pump();
      EXPECT_EQ(installertest::CurrentPage(window, L"main_tablayout"), 1);
      EXPECT_TRUE(window.Shared().userRetry.load());
      EXPECT_TRUE(harness.HasEvent("Download", "8-1.ClickTryAgain", "First"));
    });
    // AutoRun starts the worker twice (the first attempt and the retry); interactive mode never
    // starts it.
    EXPECT_EQ(harness.workerStarts(), autoRun ? 2 : 0);
  }
}

// Retrying after a failure resets the bar from 30 to 0 and starts the worker a second time. The
// close button on the running page then ends the window without a box, so the failure's
// MsgInternetFail stays the only one recorded.
TEST(InstallerWindow, RetryGoesBackToTheRunningPageFromZeroAndLaterClosesWithoutAsking) {
  WindowHarness harness;
  harness.Run([&](app::InstallUIMainWnd& window, CUiAutomation& ui) {
    StartRunning(window, ui);
    window.PostWindowMessage(app::WM_DOWNLOAD_PROGRESS, 30);
    window.PostWindowMessage(app::WM_DOWNLOAD_FAILED, 9);
    Pump();
    ASSERT_TRUE(ui.Click(L"retry_btn"));
    Pump();
    EXPECT_EQ(installertest::CurrentPage(window, L"main_tablayout"), 1);
    EXPECT_EQ(Progress(ui), 0);
    EXPECT_TRUE(harness.HasEvent("Download", "8-1.ClickTryAgain", "First"));
    ASSERT_TRUE(ui.Click(L"install_closebtn"));
    Pump();
    EXPECT_FALSE(window.IsWindow());
    EXPECT_TRUE(harness.HasEvent("CrashRate", "Close", "close02"));
  });
  EXPECT_EQ(harness.workerStarts(), 2);
  EXPECT_EQ(harness.boxes, std::vector<EnumMsgType>{MsgInternetFail});
}

}  // namespace
