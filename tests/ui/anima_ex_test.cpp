// The slide show of the installation page over the package's own progress page, on the manual clock.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kit/button.h"
#include "kit/dialog_builder.h"
#include "kit/image_cache.h"
#include "kit/label.h"
#include "kit/message_loop.h"
#include "kit/paint_manager.h"
#include "platform/resource.h"
#include "support/temp_dir.h"
#include "ui/anima_ex.h"
#include "ui/installer_controls.h"

namespace {

// Answers the slide show's queries from public fields, which each case sets before or during
// `Run`.
class FakeHost : public IAnimaHost {
 public:
  // When `frames` is unset, the base class supplies the count.
  int GetAnimaFrameCount() override { return frames ? *frames : IAnimaHost::GetAnimaFrameCount(); }
  std::wstring GetAnimaFontFace() override { return face; }
  // Only numbers present in the map give a banner. In the cases, banner 2 replaces frame 1 and
  // banner 3 replaces frame 2, so banner n is used for frame n - 1.
  std::optional<BannerRecord> GetBanner(int number) override {
    const auto it = banners.find(number);
    if (it == banners.end()) return std::nullopt;
    return it->second;
  }

  std::optional<int> frames;  // by default as many as the skin has pictures
  std::wstring face = L"Meiryo UI";
  std::map<int, BannerRecord> banners;
};

// The fixture is also the page's notifier, so it sees every `selectchanged` the dots raise.
class SlideShow : public ::testing::Test, public INotifyUI {
 protected:
  // The installer tags must be registered before the builder reads the page. Clearing the image
  // cache on both sides keeps one case's pictures out of the next.
  void SetUp() override {
    RegisterInstallerControls();
    ClearSkinImages();
  }
  void TearDown() override { ClearSkinImages(); }

  // Runs the case on a thread of its own with a manual clock and the package's progress page.
  template <class Body>
  void Run(Body body) {
    // The loop and clock are per thread, so each case builds the page and its manual clock on a
    // fresh thread and joins it. The by-reference capture is safe only because of that `join`.
    std::thread([&] {
      const platform::ResourceBytes bytes = platform::FindResource("ZIPRES", 138);
      ASSERT_TRUE(CPaintManagerUI::SetResourceZip(bytes.data, bytes.size));
      CMessageLoop::Current().SetClock(std::make_shared<CManualUiClock>());
      CDialogBuilder builder;
      auto root = builder.Create(L"InstallRunning.xml", &m_pm);
      ASSERT_TRUE(root);
      m_pm.AttachDialog(std::move(root));
      m_pm.AddNotifier(this);
      // The banner container lays out 650 pixels wide, which sets the slide's 43-pixel step (650 /
      // 15).
      m_pm.SetClientSize({650, 360});
      m_pm.Layout();
      m_container = kitcast<CContainerUI>(m_pm.FindControl(L"hor_banner"), L"Container");
      m_dots = kitcast<CContainerUI>(m_pm.FindControl(L"hor_option"), L"Container");
      ASSERT_TRUE(m_container && m_dots);
      {
        // The show lives in an inner scope, so it is destroyed while the container and dots it was
        // given still exist. Only then is the dialog detached and the paint manager ended.
        CAnimaEx show(m_host, m_container, m_dots);
        body(show);
      }
      m_pm.AttachDialog(nullptr);
      CPaintManagerUI::Term();
    }).join();
  }
  // Records the senders of selection changes, so cases can check that moving the dots raises none.
  void Notify(TNotifyUI& msg) override {
    if (msg.sType == L"selectchanged") selectChanges.push_back(msg.pSender->GetName());
  }
  static void Advance(std::uint64_t ms) { CMessageLoop::Current().AdvanceClock(ms); }
  // A slide is running exactly while the show's slide timer is registered on this thread's loop.
  static bool Sliding(CAnimaEx& show) { return CMessageLoop::Current().HasTimer(&show, CAnimaEx::kSlideTimerId); }
  // The pages in the container: their pictures and left edges (after a layout).
  std::vector<std::pair<std::wstring, int>> Pages() {
    // Positions change only when layout runs, so `Pages` lays out before reading left edges.
    m_pm.Layout();
    std::vector<std::pair<std::wstring, int>> pages;
    for (std::size_t i = 0; i < m_container->GetCount(); ++i)
      pages.emplace_back(m_container->GetItemAt(i)->GetBkImage(), m_container->GetItemAt(i)->GetPos().left);
    return pages;
  }
  std::vector<bool> DotsSelected() {
    std::vector<bool> selected;
    for (std::size_t i = 0; i < m_dots->GetCount(); ++i)
      selected.push_back(kitcast<COptionUI>(m_dots->GetItemAt(i), L"Option")->IsSelected());
    return selected;
  }
  // A banner image file that exists on disk.
  std::wstring BannerFile(int number) {
    // Only the file's existence matters. It is named after the banner number inside the case's
    // temporary directory, and its full path is returned.
    const auto file = m_work.path() / (std::to_string(number) + ".png");
    std::ofstream(file) << "png";
    return file.wstring();
  }

  CPaintManagerUI m_pm;
  FakeHost m_host;
  CContainerUI* m_container = nullptr;
  CContainerUI* m_dots = nullptr;
  std::vector<std::wstring> selectChanges;
  qmtest::TempDir m_work;
};

// The package's pictures, in frame order.
const std::wstring kPicture[] = {L"skin\\anima\\1.png", L"skin\\anima\\2.png", L"skin\\anima\\3.png"};

TEST_F(SlideShow, ThePackagesThreePicturesMakeTheFramesAndTheSurplusFramesAndDotsGo) {
  Run([&](CAnimaEx& show) {
    // Before collecting, the layout holds five frames. After `CollectFrames`, only as many frames
    // and dots remain as the package has pictures, here three.
    ASSERT_EQ(m_container->GetCount(), 5u) << "the layout has five frames";
    show.CollectFrames();
    ASSERT_TRUE(show.IsInitialised());
    EXPECT_EQ(show.GetFrameCount(), 3);
    ASSERT_EQ(show.GetFrames().size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(show.GetFrames()[i].picture, kPicture[i]);
    EXPECT_EQ(show.GetFrames()[1].caption, L"Start quickly with ready-made templates") << "the frame's caption label";
    EXPECT_EQ(m_dots->GetCount(), 3u);
    EXPECT_EQ(DotsSelected(), (std::vector<bool>{true, false, false}));
    // One page on show: frame 0 with its caption in the language's face.
    ASSERT_EQ(m_container->GetCount(), 1u);
    CControlUI* page = m_container->GetItemAt(0);
    EXPECT_EQ(page->GetBkImage(), kPicture[0]);
    m_pm.Layout();
    // The page fills the 650-pixel width and 300 of the 360 pixels of height.
    EXPECT_EQ(page->GetPos(), (UiRect{0, 0, 650, 300}));
    auto* caption = kitcast<CLabelUI>(page->FindSubControl(L"animatext"), L"Label");
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->GetText(), L"Create professional projects in minutes");
    EXPECT_EQ(caption->GetFixedWidth(), 650);
    EXPECT_EQ(caption->GetFixedHeight(), 92);
    // A 25-pixel padding on each side leaves 600 of the caption's 650 pixels for the word-wrapped
    // text.
    EXPECT_EQ(caption->GetPadding(), (UiRect{25, 0, 25, 0}));
    EXPECT_EQ(caption->GetTextColor(), 0xFF333333u);
    EXPECT_EQ(caption->GetTextStyle() & (kTextCenter | kTextVCenter | kTextWordBreak),
              kTextCenter | kTextVCenter | kTextWordBreak);
    const UiFont& font = m_pm.GetFont(caption->GetFont());
    // The face comes from the host's `GetAnimaFontFace`; `FakeHost` answers `Meiryo UI` unless a
    // case changes it.
    EXPECT_EQ(font.face, L"Meiryo UI");
    EXPECT_EQ(font.size, 14);
    EXPECT_FALSE(font.bold);
  });
}

TEST_F(SlideShow, BannersThatExistOnDiskReplaceTheirFramesPictures) {
  Run([&](CAnimaEx& show) {
    // Banner 1's path names a file that is never written, so frame 0 keeps its picture.
    m_host.banners[1] = {L"u1", L"j1", L"c1", (m_work.path() / "absent.png").wstring(), 1};
    m_host.banners[2] = {L"u2", L"j2", L"c2", BannerFile(2), 2};
    show.CollectFrames();
    EXPECT_EQ(show.GetFrames()[0].picture, kPicture[0]) << "a banner whose file is missing changes nothing";
    EXPECT_EQ(show.GetFrames()[1].picture, m_host.banners[2].imageFile);
    EXPECT_EQ(show.GetFrames()[2].picture, kPicture[2]);
    EXPECT_FALSE(show.GetFrames()[1].caption.empty()) << "collecting keeps the captions";

    // Banner 3 is added only after collecting. `UseBanners` looks the banners up again and, unlike
    // `CollectFrames`, clears every caption.
    m_host.banners[3] = {L"u3", L"j3", L"c3", BannerFile(3), 3};
    show.UseBanners();
    EXPECT_EQ(show.GetFrames()[0].picture, kPicture[0]);
    EXPECT_EQ(show.GetFrames()[1].picture, m_host.banners[2].imageFile);
    EXPECT_EQ(show.GetFrames()[2].picture, m_host.banners[3].imageFile);
    for (const auto& frame : show.GetFrames()) EXPECT_EQ(frame.caption, L"") << "every caption is cleared";
    // The next page built shows the banner without a caption.
    show.GoTo(2);
    // 1000 ms is more than the 16 ticks of 20 ms (320 ms) that a slide takes.
    Advance(1000);
    EXPECT_EQ(Pages(), (std::vector<std::pair<std::wstring, int>>{{m_host.banners[3].imageFile, 0}}));
    EXPECT_EQ(m_container->GetItemAt(0)->FindSubControl(L"animatext")->GetText(), L"");
  });
}

TEST_F(SlideShow, ASinglePictureNeverSlides) {
  // With one frame there is nowhere to slide: `Next` and `GoTo` start nothing, and no timer is
  // set.
  m_host.frames = 1;
  Run([&](CAnimaEx& show) {
    show.Next();
    show.GoTo(2);
    EXPECT_TRUE(show.IsInitialised());
    EXPECT_FALSE(show.IsAnimating());
    EXPECT_FALSE(Sliding(show));
    EXPECT_EQ(show.GetCurrent(), 0);
    EXPECT_EQ(m_container->GetCount(), 1u);
    EXPECT_EQ(DotsSelected(), (std::vector<bool>{true}));
    EXPECT_TRUE(selectChanges.empty());
  });
}

// 650 / 15 truncates to 43 pixels a tick, so 15 ticks move 645 pixels and a 16th tick moves the
// last 5. A slide therefore takes 16 × 20 = 320 ms.
TEST_F(SlideShow, ALeftwardSlideTakesFifteenEvenStepsAndTheRemainder) {
  Run([&](CAnimaEx& show) {
    show.Next();
    ASSERT_TRUE(show.IsAnimating());
    EXPECT_EQ(show.GetDirection(), -1);
    EXPECT_EQ(show.GetTarget(), 1);
    // The dots are disabled for the length of the slide and enabled again when it ends.
    EXPECT_FALSE(m_dots->IsEnabled()) << "no dot picks a frame during a slide";
    EXPECT_TRUE(Sliding(show));
    using P = std::vector<std::pair<std::wstring, int>>;
    // In a leftward slide the new page starts one width to the right, at 650, and both pages move
    // left together.
    EXPECT_EQ(Pages(), (P{{kPicture[0], 0}, {kPicture[1], 650}})) << "the next page waits on the right";
    Advance(20);
    EXPECT_EQ(Pages(), (P{{kPicture[0], -43}, {kPicture[1], 607}})) << "650 / 15 = 43 pixels a tick";
    Advance(14 * 20);
    EXPECT_EQ(Pages(), (P{{kPicture[0], -645}, {kPicture[1], 5}}));
    EXPECT_TRUE(show.IsAnimating());
    Advance(20);  // the remaining 5 pixels
    EXPECT_FALSE(show.IsAnimating());
    EXPECT_FALSE(Sliding(show));
    // When the slide ends, the old page is removed and the dots are set directly, which is why no
    // notification is recorded.
    EXPECT_EQ(Pages(), (P{{kPicture[1], 0}})) << "the page that slid out is gone";
    EXPECT_EQ(show.GetCurrent(), 1);
    EXPECT_EQ(show.GetDirection(), 0);
    EXPECT_TRUE(m_dots->IsEnabled());
    EXPECT_EQ(DotsSelected(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(selectChanges.empty()) << "the dots follow without notifications";
  });
}

TEST_F(SlideShow, ARightwardSlideStartsItsPageOutsideOnTheLeft) {
  Run([&](CAnimaEx& show) {
    // The slide to frame 2 is completed first, so the case starts from the last frame.
    show.GoTo(2);
    Advance(1000);
    ASSERT_EQ(show.GetCurrent(), 2);
    show.GoTo(0);
    // `GoTo` to a lower frame slides rightward (direction 1). The new page starts at -650, and
    // both pages move right by 43 a tick.
    EXPECT_EQ(show.GetDirection(), 1);
    using P = std::vector<std::pair<std::wstring, int>>;
    Advance(20);
    EXPECT_EQ(Pages(), (P{{kPicture[0], -650 + 43}, {kPicture[2], 43}}));
    // 20 ms plus a further 300 ms makes the 16 ticks needed for the whole 650 pixels.
    Advance(15 * 20);
    EXPECT_EQ(Pages(), (P{{kPicture[0], 0}}));
    EXPECT_EQ(show.GetCurrent(), 0);
    EXPECT_EQ(DotsSelected(), (std::vector<bool>{true, false, false}));
  });
}

TEST_F(SlideShow, NextFromTheLastFrameWrapsToTheFirstStillSlidingLeft) {
  Run([&](CAnimaEx& show) {
    show.GoTo(2);
    Advance(1000);
    // `Next` from the last frame targets frame 0 but keeps the leftward direction, whereas
    // `GoTo(0)` slides rightward.
    show.Next();
    EXPECT_EQ(show.GetDirection(), -1);
    EXPECT_EQ(show.GetTarget(), 0);
    Advance(20);
    EXPECT_EQ(Pages(), (std::vector<std::pair<std::wstring, int>>{{kPicture[2], -43}, {kPicture[0], 607}}));
    Advance(1000);
    EXPECT_EQ(show.GetCurrent(), 0);
    EXPECT_EQ(DotsSelected(), (std::vector<bool>{true, false, false}));
  });
}

TEST_F(SlideShow, AGoToDuringASlideDoesNothing) {
  Run([&](CAnimaEx& show) {
    // After 100 ms, five ticks have moved the slide 215 pixels, so it is still running when the
    // next calls arrive.
    show.GoTo(1);
    Advance(100);
    show.GoTo(2);
    show.Next();
    // Both `GoTo(2)` and `Next` were ignored: the target stays 1, and the container holds only the
    // two sliding pages.
    EXPECT_EQ(show.GetTarget(), 1);
    EXPECT_EQ(m_container->GetCount(), 2u);
    Advance(1000);
    EXPECT_EQ(show.GetCurrent(), 1);
    EXPECT_EQ(m_container->GetCount(), 1u);
    // Asking for the frame already on show starts no slide.
    show.GoTo(1);
    EXPECT_FALSE(show.IsAnimating()) << "nor does a GoTo to the frame on show";
  });
}

TEST(AnimaCaptionFace, FollowsTheLanguage) {
  // Each listed language is checked against its caption face. Spanish, Arabic and Italian share
  // one face; English, Traditional Chinese and Czech share another.
  const std::pair<EnumLanguage, const wchar_t*> cases[] = {
      {LANGUAGE_JAPANESE, L"Meiryo UI"},         {LANGUAGE_KOREAN, L"batang"},
      {LANGUAGE_SPANISH, L"Times New Roman"},    {LANGUAGE_ARABIC, L"Times New Roman"},
      {LANGUAGE_ITALIAN, L"Times New Roman"},    {LANGUAGE_ENGLISH, L"Microsoft YaHei"},
      {LANGUAGE_CHINESE_TRAD, L"Microsoft YaHei"}, {LANGUAGE_CZECH, L"Microsoft YaHei"},
  };
  for (const auto& [language, face] : cases) EXPECT_EQ(AnimaCaptionFace(language), face) << language;
}

}  // namespace
