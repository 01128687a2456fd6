// The window's side of the slide show in a headless window over the package's progress page: the
// automatic advance, the dots and the banners.
#include <gtest/gtest.h>

#include <thread>

#include "kit/automation.h"
#include "kit/image_cache.h"
#include "kit/window.h"
#include "platform/resource.h"
#include "ui/banner_show.h"
#include "ui/installer_controls.h"

namespace {

// The page is both the window and the show's host. Selection changes and timer messages go to the
// `CBannerShow` before the base class sees them.
class RunningPage : public WindowImplBase, public IAnimaHost {
 public:
  std::wstring GetSkinFile() override { return L"InstallRunning.xml"; }
  void Notify(TNotifyUI& msg) override {
    if (msg.sType == L"selectchanged") show.OnSelectChanged(msg);
    WindowImplBase::Notify(msg);
  }
  std::intptr_t HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override {
    // A timer the show reports as its own stops here and never reaches the base handler.
    if (message == kUiMsgTimer && show.OnTimer(wParam)) return 0;
    return WindowImplBase::HandleMessage(message, wParam, lParam);
  }
  std::wstring GetAnimaFontFace() override { return L"Times New Roman"; }
  // This host never supplies a banner, so the frames keep the package's pictures.
  std::optional<BannerRecord> GetBanner(int) override { return std::nullopt; }

  // Built with this window as both window and host.
  CBannerShow show{*this, *this};
};

TEST(BannerShow, AdvancesEveryThreeSecondsAndCountsAgainFromTheUsersChoiceOfDot) {
  // The loop, its manual clock and the headless backend are per thread, so the whole case runs on
  // a fresh thread that is joined.
  std::thread([] {
    RegisterInstallerControls();
    ClearSkinImages();
    const platform::ResourceBytes bytes = platform::FindResource("ZIPRES", 138);
    ASSERT_TRUE(CPaintManagerUI::SetResourceZip(bytes.data, bytes.size));
    ASSERT_TRUE(UseWindowBackend(platform::WindowBackend::Headless));
    CMessageLoop::Current().SetClock(std::make_shared<CManualUiClock>());
    {
      RunningPage window;
      ASSERT_TRUE(window.Create(nullptr, L"Installer", 0, 0, 650, 360));
      // There is no slide show until `Start` is called.
      EXPECT_EQ(window.show.GetAnima(), nullptr);
      ASSERT_TRUE(window.show.Start());
      CAnimaEx* anima = window.show.GetAnima();
      ASSERT_TRUE(anima);
      EXPECT_TRUE(anima->IsInitialised()) << "the frames are collected when the show is made";
      CUiAutomation ui(window);

      // The show advances by itself at 3000 ms: nothing happens at 2999 ms, and the next
      // millisecond starts a slide.
      ASSERT_TRUE(ui.AdvanceClock(2999));
      EXPECT_FALSE(anima->IsAnimating());
      ASSERT_TRUE(ui.AdvanceClock(1));
      EXPECT_TRUE(anima->IsAnimating());
      // The first slide started at 3000 ms and runs for 320 ms, so this click lands during it.
      ui.Click(L"anima_dot_3");
      EXPECT_EQ(anima->GetTarget(), 1) << "a dot clicked during a slide is ignored";
      // The slide ended at 3320 ms, so at 3400 ms frame 1 is on show.
      ASSERT_TRUE(ui.AdvanceClock(400));  // t = 3400
      EXPECT_EQ(anima->GetCurrent(), 1);
      EXPECT_TRUE(ui.Read(L"anima_dot_2")->selected);
      EXPECT_FALSE(ui.Read(L"anima_dot_3")->selected) << "the dots show the frame on show";

      ASSERT_TRUE(ui.AdvanceClock(1000));  // t = 4400
      // At 4400 ms frame 1 is idle, so the click starts a slide to frame 2 and counts the three
      // seconds again from here.
      ASSERT_TRUE(ui.Click(L"anima_dot_3"));
      EXPECT_TRUE(anima->IsAnimating());
      EXPECT_EQ(anima->GetTarget(), 2);
      // Without the restart the timer would tick at t = 6000.
      ASSERT_TRUE(ui.AdvanceClock(2999));  // t = 7399
      EXPECT_EQ(anima->GetCurrent(), 2);
      EXPECT_FALSE(anima->IsAnimating());
      // 4400 + 3000 = 7400 ms: the restarted count triggers here rather than at 6000 ms.
      ASSERT_TRUE(ui.AdvanceClock(1));
      EXPECT_TRUE(anima->IsAnimating());
      EXPECT_EQ(anima->GetTarget(), 0) << "on from the last frame to the first";

      // Once a banner is ready, the show clears every caption, as `UseBanners` does.
      window.show.OnBannerReady();
      for (const auto& frame : anima->GetFrames()) EXPECT_EQ(frame.caption, L"");
      window.show.Stop();
      ASSERT_TRUE(ui.AdvanceClock(10000));
      // `Stop` lets the running slide finish to frame 0 but starts no further slide, even after 10
      // s.
      EXPECT_EQ(anima->GetCurrent(), 0) << "stopped after the running slide";
    }
    // The paint manager is ended only after the window has been destroyed at the end of the scope.
    CPaintManagerUI::Term();
    ClearSkinImages();
  }).join();
}

}  // namespace
