// Closing: where the user left, the confirmation of the close buttons, and the product start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kit/control.h"
#include "ui/message_box_wnd.h"
#include "ui_fixture.h"
#include "window_harness.h"

namespace {

using installertest::Pump;
using installertest::Read;
using installertest::WindowHarness;

// Describes one close scenario: how to reach the page, and the close code and funnel stage the
// close must report.
struct CloseCase {
  const char* name;
  std::function<void(app::InstallUIMainWnd&, CUiAutomation&)> reach;
  const char* code;
  const char* stage;
};

// Starts the install, lets the click be handled, then sets the progress that decides the reported
// stage.
void Running(app::InstallUIMainWnd& window, CUiAutomation& ui, int progress) {
  ASSERT_TRUE(ui.Click(L"install_btn"));
  Pump();
  window.SetProgress(progress);
}

TEST(InstallerWindow, TheSystemCloseReportsThePageAndStageWithoutAsking) {
  // The progress thresholds follow from these cases: 79 is still downloading, 80 through 90 is
  // verifying (close04), and 91 is installing.
  const CloseCase cases[] = {
      {"product page", [](app::InstallUIMainWnd&, CUiAutomation&) {}, "close01", "BeforeDownload"},
      {"downloading", [](auto& w, auto& ui) { Running(w, ui, 79); }, "close02", "Downloading"},
      {"verifying from 80", [](auto& w, auto& ui) { Running(w, ui, 80); }, "close04", "Md5Check"},
      {"verifying to 90", [](auto& w, auto& ui) { Running(w, ui, 90); }, "close04", "Md5Check"},
      {"installing", [](auto& w, auto& ui) { Running(w, ui, 91); }, "close03", "Installing"},
      {"failure page",
       [](auto& w, auto& ui) {
         Running(w, ui, 30);
         // The failure page reports close05 even though progress was only 30.
         w.PostWindowMessage(app::WM_VERIFY_FAILED);
         Pump();
       },
       "close05", "Installing"},
      {"success page",
       [](auto& w, auto& ui) {
         Running(w, ui, 95);
         w.PostWindowMessage(app::WM_INSTALL_FINISHED);
         Pump();
       },
       "close06", "Installing"},
      {"licence page",
       [](auto& w, auto&) { kitcast<CTabLayoutUI>(w.FindControl(L"main_tablayout"), L"TabLayout")->SelectItem(2); },
       "", ""},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh harness, so events and boxes from one case cannot leak into the next.
    WindowHarness harness;
    harness.Run([&](app::InstallUIMainWnd& window, CUiAutomation& ui) {
      c.reach(window, ui);
      const std::size_t boxesBefore = harness.boxes.size();
      window.Close(0);
      Pump();
      EXPECT_FALSE(window.IsWindow());
      // The system close shows no confirmation box, unlike the close buttons.
      EXPECT_EQ(harness.boxes.size(), boxesBefore);
    });
    EXPECT_TRUE(harness.HasEvent("CrashRate", "Close", c.code));
    const auto funnel = harness.funnel();
    ASSERT_FALSE(funnel.empty());
    // The last funnel step records the stage the user left from.
    EXPECT_EQ(funnel.back(), (app::FunnelStep{"Keypoint", c.stage, 0, "CorePublicModule", "Close", "null"}));
  }
}

TEST(InstallerWindow, TheCloseButtonAsksUntilAResultPageAndOnlyTheSecondButtonCloses) {
  WindowHarness harness;
  // Answer 1 keeps the window open and answer 2 closes it, so two clicks are needed.
  harness.boxAnswers = {1, 2};
  harness.Run([&](app::InstallUIMainWnd& window, CUiAutomation& ui) {
    ASSERT_TRUE(ui.Click(L"closebtn"));
    Pump();
    EXPECT_TRUE(window.IsWindow());
    // No close event is sent while the window stays up.
    EXPECT_FALSE(harness.HasEvent("CrashRate", "Close", "close01"));
    ASSERT_TRUE(ui.Click(L"closebtn"));
    Pump();
    EXPECT_FALSE(window.IsWindow());
  });
  EXPECT_EQ(harness.boxes, (std::vector<EnumMsgType>{MsgCancel, MsgCancel}));
  EXPECT_TRUE(harness.HasEvent("CrashRate", "Close", "close01"));
}

// The confirmation box itself, answered through the kit as a person would.
TEST(InstallerWindow, TheCancelBoxsSecondButtonClosesTheInstaller) {
  WindowHarness harness;
  bool clicked = false;
  // Replaces the harness box with the real message box. Its button is clicked from inside the
  // modal loop, since ShowModal does not return until a button ends it.
  harness.showBox = [&](EnumMsgType type, CWindowWnd* owner, EnumLanguage language) {
    MessageBoxWnd box(type, language, [] { return false; });
    uitest::WhenLoopRuns(*owner, [&] {
      CUiAutomation boxUi(box);
      clicked = boxUi.Click(L"btn_no");
    });
    return box.ShowModal(owner);
  };
  harness.Run([&](app::InstallUIMainWnd& window, CUiAutomation& ui) {
    ASSERT_TRUE(ui.Click(L"install_btn"));
    Pump();
    // The close button of the running install page asks too, and reports close02 because the
    // download is under way.
    ASSERT_TRUE(ui.Click(L"install_closebtn"));
    Pump();
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(window.IsWindow());
  });
  EXPECT_TRUE(harness.HasEvent("CrashRate", "Close", "close02"));
}

// Puts the product's program where the installer would have put it.
std::wstring InstallProduct(app::InstallUIMainWnd& window) {
  // Creates the file at the path the window will start: the install folder's bin plus
  // Process_name.
  const std::filesystem::path folder = std::filesystem::path(window.GetInstallPath()) / "bin";
  std::filesystem::create_directories(folder);
  const std::filesystem::path program = folder / window.Configure().Process_name;
  std::ofstream(program) << "#!/bin/sh\n";
  return program.wstring();
}

TEST(InstallerWindow, StartingTheProductDirectlyClosesTheWindowAsStarted) {
  // Both a successful start (0) and a failed one (-1) must close the window as started.
  for (int startResult : {0, -1}) {
    SCOPED_TRACE(startResult);
    WindowHarness harness;
    harness.startResult = startResult;
    std::wstring program;
    harness.Run([&](app::InstallUIMainWnd& window, CUiAutomation& ui) {
      window.Configure().Gif_duration = 0;
      window.Configure().m_nLoadState = 2;
      window.Configure().admin_flag = 1;
      // Process_name has to be set before InstallProduct, which names the file after it.
      window.Configure().Process_name = L"DemoStudio.exe";  // from the server reply or the fallback
      program = InstallProduct(window);
      ASSERT_TRUE(ui.Click(L"install_btn"));
      Pump();
      window.PostWindowMessage(app::WM_INSTALL_FINISHED);
      // Posted after WM_INSTALL_FINISHED, so the start happens from the success page.
      window.PostWindowMessage(app::WM_START_PRODUCT);
      Pump();
      EXPECT_TRUE(window.StartedFlag());
      EXPECT_FALSE(window.IsWindow());
    });
    ASSERT_EQ(harness.starts.size(), 1u);
    // The main command is the program path in double quotes, and the second command is an empty
    // quoted string.
    EXPECT_EQ(harness.starts[0].mainCommand, L"\"" + program + L"\"");
    EXPECT_EQ(harness.starts[0].startMode, 1);
    EXPECT_EQ(harness.starts[0].secondCommand, L"\"\"");
    EXPECT_TRUE(harness.HasEvent("Download", "7.ProgramLaunch", ""));
    EXPECT_TRUE(harness.HasEvent("Download", "9.StartWindow", "0"));
    EXPECT_TRUE(harness.HasEvent("CrashRate", "Close", "close07"));
    // Only a failed start reports DL019 and shows the shortcut box.
    EXPECT_EQ(harness.HasEvent("Other", "FlowError", "DL019"), startResult == -1);
    EXPECT_EQ(harness.boxes,
              startResult == -1 ? std::vector<EnumMsgType>{MsgClickShortcut} : std::vector<EnumMsgType>{});
  }
}

// Only http and https addresses are opened, with the scheme matched regardless of case. File URLs
// and bare paths are dropped.
TEST(InstallerWindow, OnlyWebAddressesFromTheServicesAreOpened) {
  const struct {
    const wchar_t* privacy;
    bool opened;
  } cases[] = {
      {L"https://privacy.example.test/p", true},
      {L"HTTP://privacy.example.test/p", true},
      {L"file:///etc/passwd", false},
      {L"/usr/bin/xterm", false},
  };
  for (const auto& c : cases) {
    WindowHarness harness;
    harness.Run([&](app::InstallUIMainWnd& window, CUiAutomation&) {
      window.Configure().setLanguageUrls("en", {c.privacy, L"https://terms.example.test/t"});
      TNotifyUI link;
      link.sType = L"link";
      link.pSender = window.FindControl(L"license_link");
      ASSERT_NE(link.pSender, nullptr);
      // wParam 0 is the privacy link and 1 is the terms link, in the order given to
      // setLanguageUrls.
      link.wParam = 0;
      window.Notify(link);
      link.wParam = 1;
      window.Notify(link);
    });
    std::vector<std::wstring> expected;
    if (c.opened) expected.push_back(c.privacy);
    expected.push_back(L"https://terms.example.test/t");
    // The terms address is always opened. The privacy address is opened only when it is a web
    // address.
    EXPECT_EQ(harness.opened, expected);
  }
}

}  // namespace
