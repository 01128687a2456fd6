// The installer's own controls: what they draw (pixels of a small page rendered off screen) and how
// the progress highlight moves on the manual clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kit/canvas_paint_context.h"
#include "kit/control_factory.h"
#include "kit/dialog_builder.h"
#include "kit/image_cache.h"
#include "kit/message_loop.h"
#include "kit/paint_manager.h"
#include "kit/recording_context.h"
#include "platform/canvas.h"
#include "support/temp_dir.h"
#include "ui/control_ex.h"
#include "ui/installer_controls.h"
#include "ui/option_ex.h"
#include "ui/progress_ex.h"

namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << "rgb(" << c.r << "," << c.g << "," << c.b << ")"; }

Rgb At(const platform::Image& image, int x, int y) {
  const std::uint32_t p = image.At(x, y);
  return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
}

// Each channel may differ by up to 40, so (230,20,10) counts as red while (200,0,0) does not.
bool Near(Rgb c, Rgb want, int tolerance = 40) {
  return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance && std::abs(c.b - want.b) <= tolerance;
}

const Rgb kWhite{255, 255, 255};
const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kBlue{0, 0, 255};

class InstallerControls : public ::testing::Test {
 protected:
  void SetUp() override { RegisterInstallerControls(); }

  // The markup is wrapped in a white layout, so any pixel no control paints reads as white. On
  // failure, the builder's last error is shown in the assertion.
  void Load(const std::string& xml, UiSize size) {
    CDialogBuilder builder;
    auto root = builder.CreateFromXml("<Window><VerticalLayout bkcolor='#FFFFFFFF'>" + xml + "</VerticalLayout></Window>", &m_pm);
    ASSERT_TRUE(root) << std::string(builder.GetLastError().begin(), builder.GetLastError().end());
    m_pm.AttachDialog(std::move(root));
    m_pm.SetClientSize(size);
    m_pm.Layout();
  }
  // Paints the whole client area into an off-screen canvas of the same size and returns its
  // pixels.
  platform::Image Render() {
    const UiSize size = m_pm.GetClientSize();
    auto canvas = platform::CreateImageCanvas(size.cx, size.cy);
    CCanvasPaintContext ctx(*canvas, m_pm);
    m_pm.Paint(ctx);
    return canvas->Snapshot();
  }
  template <class T>
  T* Get(const wchar_t* name, const wchar_t* iface) {
    return kitcast<T>(m_pm.FindControl(name), iface);
  }

  CPaintManagerUI m_pm;
};

// Each skin tag must make its installer class, and both the class's own interface name and its
// base's must give back the same object. The bare `ProgressEx` tag makes the same class as
// `CProgressExUI`.
TEST_F(InstallerControls, TheSkinTagsMakeTheInstallerClassesThatAnswerToTheirInterfaces) {
  struct Case {
    const wchar_t* tag;
    const wchar_t* className;
    const wchar_t* iface;
    const wchar_t* baseIface;
  } cases[] = {{L"CControlExUI", L"ControlExUI", L"ControlEx", L"Control"},
               {L"COptionExUI", L"OptionExUI", L"OptionEx", L"Option"},
               {L"CProgressExUI", L"ProgressExUI", L"ProgressEx", L"Progress"},
               {L"ProgressEx", L"ProgressExUI", L"ProgressEx", L"Label"}};
  for (const Case& c : cases) {
    auto control = CControlFactory::GetInstance().CreateControl(c.tag);
    ASSERT_TRUE(control);
    EXPECT_EQ(control->GetClass(), c.className);
    EXPECT_EQ(control->GetInterface(c.iface), control.get());
    EXPECT_EQ(control->GetInterface(c.baseIface), control.get()) << "other names go to the base";
    EXPECT_EQ(control->GetInterface(L"Edit"), nullptr);
  }
}

// All three controls are styled alike, but only the two logo names get a drawing. `plain` sits at
// x 180 to 260, after the spacer at 80 to 100.
TEST_F(InstallerControls, TheOkLogoDrawsACheckMarkAndTheFailLogoACrossInTheBorderColour) {
  // Side by side: the ok logo at x 0..80, the fail logo at x 100..180.
  Load("<HorizontalLayout height='80'>"
       "<CControlExUI name='logo_install_ok' width='80' bkcolor='#FFFFFFFF' bordercolor='#FFFF0000' bordersize='3' borderround='80,80'/>"
       "<Control width='20'/>"
       "<CControlExUI name='logo_install_fail' width='80' bkcolor='#FFFFFFFF' bordercolor='#FF0000FF' bordersize='3' borderround='80,80'/>"
       "<CControlExUI name='plain' width='80' bkcolor='#FFFFFFFF' bordercolor='#FF00FF00' bordersize='3' borderround='80,80'/>"
       "</HorizontalLayout>",
       {280, 80});
  const platform::Image image = Render();
  // (28, 44) lies on the check's left stroke, the centre on both strokes of the cross.
  EXPECT_TRUE(Near(At(image, 28, 44), kRed)) << At(image, 28, 44);
  EXPECT_TRUE(Near(At(image, 40, 40), kWhite)) << "the check mark leaves the centre free";
  EXPECT_TRUE(Near(At(image, 100 + 40, 40), kBlue)) << At(image, 140, 40);
  EXPECT_TRUE(Near(At(image, 100 + 28, 44), kWhite)) << "no check stroke in the cross";
  EXPECT_TRUE(Near(At(image, 100 + 32, 32), kBlue)) << "the falling stroke";
  EXPECT_TRUE(Near(At(image, 100 + 48, 32), kBlue)) << "the rising stroke";
  // The check's strokes meet in one joined corner at its bottom point.
  EXPECT_TRUE(Near(At(image, 38, 52), kRed)) << At(image, 38, 52);
  // The same offsets inside `plain` must stay white, because without a logo name only the
  // background and border are painted.
  for (const auto& [x, y] : {std::pair{180 + 28, 44}, {180 + 40, 40}})
    EXPECT_TRUE(Near(At(image, x, y), kWhite)) << "another name gets only the base paint";
}

TEST_F(InstallerControls, TheSettingsChevronPointsUpExactlyWhileTheOptionIsSelected) {
  // The chevron's apex lies 8 pixels inside the right edge, at x 112. The second option, at y 18
  // to 36, is selected but is not named `install_setting`.
  Load("<COptionExUI name='install_setting' width='120' height='18' textcolor='#FF0000FF'/>"
       "<COptionExUI name='other' width='120' height='18' textcolor='#FF0000FF' selected='true'/>",
       {120, 36});
  auto* option = Get<COptionExUI>(L"install_setting", L"OptionEx");
  ASSERT_TRUE(option);
  // The apex of the chevron is at (r - 8, t + 6) pointing up, (r - 8, t + 11) pointing down.
  platform::Image image = Render();
  EXPECT_TRUE(Near(At(image, 112, 11), kBlue)) << "down while closed: " << At(image, 112, 11);
  EXPECT_TRUE(Near(At(image, 112, 6), kWhite)) << At(image, 112, 6);
  option->Selected(true);
  image = Render();
  EXPECT_TRUE(Near(At(image, 112, 6), kBlue)) << "up while open: " << At(image, 112, 6);
  EXPECT_TRUE(Near(At(image, 112, 11), kWhite)) << At(image, 112, 11);
  // Even while selected, the second option's right end stays white, so the chevron depends on the
  // name and not only on the selection.
  for (int y = 18; y < 36; ++y)
    for (int x = 100; x < 120; ++x) ASSERT_TRUE(Near(At(image, x, y), kWhite)) << "no chevron on another option";
}

TEST_F(InstallerControls, OnlyTheUnselectedSlideShowDotsAreNarrowed) {
  // With width 20 and a child padding of 10, `d1` spans 0 to 20, `d2` 30 to 50 and `o` 60 to 80.
  // Only `d1` and `d2` belong to the dot group.
  Load("<HorizontalLayout height='8' childpadding='10'>"
       "<COptionExUI name='d1' group='image_play_option' width='20' bkcolor='#FF00FF00' selectedbkcolor='#FFFF0000' borderround='8,8' selected='true'/>"
       "<COptionExUI name='d2' group='image_play_option' width='20' bkcolor='#FF00FF00' selectedbkcolor='#FFFF0000' borderround='8,8'/>"
       "<COptionExUI name='o' group='other' width='20' bkcolor='#FF00FF00' selectedbkcolor='#FFFF0000'/>"
       "</HorizontalLayout>",
       {100, 8});
  auto look = [this] {
    const platform::Image image = Render();
    // Per option: the colour 2 px inside its left end and at its centre.
    std::vector<std::pair<Rgb, Rgb>> seen;
    for (const wchar_t* name : {L"d1", L"d2", L"o"}) {
      const UiRect rc = m_pm.FindControl(name)->GetPos();
      // x = left + 2 falls inside the full width but outside a narrowed dot; left + 10 is the
      // dot's centre.
      seen.emplace_back(At(image, rc.left + 2, 4), At(image, rc.left + 10, 4));
    }
    return seen;
  };
  auto seen = look();
  EXPECT_TRUE(Near(seen[0].first, kRed) && Near(seen[0].second, kRed)) << "the selected dot keeps its full width";
  EXPECT_TRUE(Near(seen[1].first, kWhite)) << "an unselected dot is narrowed: " << seen[1].first;
  EXPECT_TRUE(Near(seen[1].second, kGreen)) << "and filled with its background colour: " << seen[1].second;
  EXPECT_TRUE(Near(seen[2].first, kGreen)) << "an option of another group is painted as usual";
  // Selecting `d2` deselects `d1` in the same group, so the narrowing moves over to `d1`.
  Get<COptionExUI>(L"d2", L"Option")->Selected(true);
  seen = look();
  EXPECT_TRUE(Near(seen[0].first, kWhite) && Near(seen[0].second, kGreen));
  EXPECT_TRUE(Near(seen[1].first, kRed) && Near(seen[1].second, kRed));
}

// The progress bar on the manual clock of its own thread, with a 20 x 6 highlight image.
class MovingHighlight : public InstallerControls {
 protected:
  // The 20 × 6 white image is written to a temporary directory, and the paint manager is pointed
  // there. `hl.png` is then loaded from that directory, with no cached copy left from before.
  void SetUp() override {
    InstallerControls::SetUp();
    platform::Image highlight{20, 6, std::vector<std::uint32_t>(20 * 6, 0xFFFFFFFF)};
    ASSERT_TRUE(platform::SaveImagePng(highlight, m_skin.path() / "hl.png"));
    CPaintManagerUI::Term();
    CPaintManagerUI::SetResourcePath(m_skin.path());
    ClearSkinImages();
  }
  void TearDown() override { ClearSkinImages(); }

  // Runs the case on a thread whose loop has a manual clock.
  template <class Body>
  void OnManualClock(Body body) {
    // The bar's timer belongs to the loop of the thread that sets it, so the page is built on a
    // fresh thread with its own manual clock.
    std::thread([&] {
      CMessageLoop::Current().SetClock(std::make_shared<CManualUiClock>());
      Load("<CProgressExUI name='bar' width='200' height='6' min='0' max='100' moveforeimage='hl.png'/>", {200, 6});
      body(*Get<CProgressExUI>(L"bar", L"ProgressEx"));
      // The dialog is detached while still on this thread, whose loop holds the bar's timer.
      m_pm.AttachDialog(nullptr);
    }).join();
  }
  // Paints and returns the highlight's draw, if any.
  std::optional<kittest::RecordingContext::Call> Paint() {
    kittest::RecordingContext ctx;
    m_pm.Paint(ctx);
    const auto drawn = ctx.Find("image", L"hl.png");
    if (drawn.empty()) return std::nullopt;
    return drawn.front();
  }
  // Ticks the timer, painting after each tick as the window does.
  std::optional<kittest::RecordingContext::Call> TickAndPaint(int ticks) {
    std::optional<kittest::RecordingContext::Call> drawn;
    for (int i = 0; i < ticks; ++i) {
      // One move period per tick, painting after each as the window does, since the drawn
      // rectangle is only read from a paint.
      CMessageLoop::Current().AdvanceClock(CProgressExUI::kMovePeriodMs);
      drawn = Paint();
    }
    return drawn;
  }
  static bool Ticking(CProgressExUI& bar) { return CMessageLoop::Current().HasTimer(&bar, CProgressExUI::kMoveTimerId); }

  qmtest::TempDir m_skin;
};

TEST_F(MovingHighlight, AtTheMinimumNothingMovesAndNoTimerRuns) {
  OnManualClock([&](CProgressExUI& bar) {
    EXPECT_FALSE(Paint());
    EXPECT_FALSE(Ticking(bar));
  });
}

// The table fits value / 5 with a floor of 1. For example, 99 / 5 = 19 and 3 / 5 = 0, which rises
// to 1. After 100 ms the highlight has moved one step; after 300 ms, three steps.
TEST_F(MovingHighlight, TheStepGrowsWithTheValue) {
  struct Case {
    int value;
    int perTick;
  } cases[] = {{10, 2}, {3, 1}, {1, 1}, {50, 10}, {99, 19}};
  for (const Case& c : cases) {
    OnManualClock([&](CProgressExUI& bar) {
      bar.SetValue(c.value);
      // The bar is painted once, as the window would, before the timer is checked.
      Paint();
      EXPECT_TRUE(Ticking(bar));
      CMessageLoop::Current().AdvanceClock(100);
      EXPECT_EQ(bar.GetMoveRect().left, c.perTick) << "value " << c.value;
      CMessageLoop::Current().AdvanceClock(200);
      EXPECT_EQ(bar.GetMoveRect().left, 3 * c.perTick) << "value " << c.value;
    });
  }
}

TEST_F(MovingHighlight, TheHighlightGlidesAlongTheFilledPartAndRestartsWhenLessThanHalfFits) {
  OnManualClock([&](CProgressExUI& bar) {
    // 20% of 200 pixels gives a filled part 40 pixels wide, and 20 / 5 gives 4 pixels a tick.
    bar.SetValue(20);  // 40 of 200 pixels filled; 4 pixels a tick
    auto drawn = Paint();
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->rc, (UiRect{0, 0, 20, 6}));
    EXPECT_EQ(drawn->attrs.source, (UiRect{0, 0, 20, 6}));
    // After seven ticks the left edge is at 28, and only 40 - 28 = 12 of the image's 20 pixels lie
    // inside the filled part.
    drawn = TickAndPaint(7);  // left 28: 12 of 20 pixels fit
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->rc, (UiRect{28, 0, 40, 6}));
    EXPECT_EQ(drawn->attrs.source, (UiRect{0, 0, 12, 6})) << "the part that fits, from the image's left";
    // At 32 only 8 pixels would fit, fewer than half of 20. The highlight is not drawn, and it
    // returns to the start.
    EXPECT_FALSE(TickAndPaint(1)) << "left 32: 8 fit, under half";
    EXPECT_EQ(bar.GetMoveRect().left, 0) << "back to the start";
    drawn = Paint();
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->rc, (UiRect{0, 0, 20, 6}));
  });
}

TEST_F(MovingHighlight, AtTheMaximumTheHighlightGoesAndItsTimerStops) {
  OnManualClock([&](CProgressExUI& bar) {
    // At 60 the highlight is drawn, so there is a running timer to stop.
    bar.SetValue(60);
    ASSERT_TRUE(Paint());
    CMessageLoop::Current().AdvanceClock(300);
    // At the maximum the highlight is removed, its rectangle is emptied and its timer stops; a
    // further second of clock changes nothing.
    bar.SetValue(100);
    EXPECT_FALSE(Paint());
    EXPECT_FALSE(Ticking(bar));
    EXPECT_EQ(bar.GetMoveRect(), UiRect{});
    CMessageLoop::Current().AdvanceClock(1000);
    EXPECT_EQ(bar.GetMoveRect(), UiRect{});
  });
}

TEST_F(MovingHighlight, ANewImageNameIsLoadedAfreshAndTheControlTakesItsTimerAlong) {
  OnManualClock([&](CProgressExUI& bar) {
    bar.SetValue(10);
    ASSERT_TRUE(Paint());
    // The attribute name is written in different case from the skin's, yet it still replaces the
    // image. `missing.png` does not exist in the directory, so nothing is drawn.
    bar.SetAttribute(L"MoveForeImage", L"missing.png");
    EXPECT_EQ(bar.GetMoveImage(), L"missing.png") << "the attribute's name has any case";
    EXPECT_FALSE(Paint());
    // Detaching the dialog takes the bar's timer off the loop as well.
    m_pm.AttachDialog(nullptr);
    EXPECT_FALSE(CMessageLoop::Current().HasTimer(&bar, CProgressExUI::kMoveTimerId));
  });
}

}  // namespace
