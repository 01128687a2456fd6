#include "app/qmctl/snapshot_scenes.h"

#include <cwchar>

#include "app/qmctl/skin_render.h"
#include "kit/message_loop.h"
#include "kit/progress.h"
#include "ui/alient_wnd.h"
#include "ui/anima_ex.h"
#include "ui/enum_msg_type.h"
#include "ui/install_language.h"
#include "ui/message_box_wnd.h"

namespace qmctl {

namespace {

constexpr float kFreeSpaceGb = 42.5f;
constexpr double kProgressPercent = 35;

// Paints a made window and lets it go; false when it could not be made.
std::optional<platform::Image> Capture(WindowImplBase& window) {
  platform::Image image = window.Snapshot();
  if (image.width <= 0) return std::nullopt;
  return image;
}

// The language as the installer window applies it, with a free-space figure to show.
CInstallLanguage ApplyLanguage(WindowImplBase& window, EnumLanguage language) {
  CInstallLanguage texts;
  texts.SetFreeSpaceGb(kFreeSpaceGb);
  texts.ApplyLanguage(window.GetPaintManager(), language);
  ShowLanguageInCombo(window.GetPaintManager(), language);
  return texts;
}

}  // namespace

std::optional<platform::Image> RenderMainPage(EnumLanguage language) {
  LayoutWindow window(L"InstallMainWnd.xml");
  if (!window.Create(nullptr, L"Main", 0, 0, 650, 560)) return std::nullopt;
  ApplyLanguage(window, language);
  auto image = Capture(window);
  window.DestroyWindow();
  CMessageLoop::Current().PumpPending();
  return image;
}

std::optional<platform::Image> RenderMessageBox(int type, EnumLanguage language) {
  MessageBoxWnd box(static_cast<EnumMsgType>(type), language, [] { return false; });
  if (!box.Create(nullptr, L"MSGUIDemo", 0, 0, 452, 190)) return std::nullopt;
  auto image = Capture(box);
  box.DestroyWindow();
  CMessageLoop::Current().PumpPending();
  return image;
}

namespace {

// The installer window's part in the slide show, without banners.
class SlideHost : public IAnimaHost {
 public:
  explicit SlideHost(EnumLanguage language) : m_language(language) {}
  std::wstring GetAnimaFontFace() override { return std::wstring(AnimaCaptionFace(m_language)); }
  std::optional<BannerRecord> GetBanner(int) override { return std::nullopt; }

 private:
  EnumLanguage m_language;
};

}  // namespace

std::vector<Picture> RenderSlides(EnumLanguage language) {
  std::vector<Picture> pictures;
  LayoutWindow window(L"InstallMainWnd.xml");
  if (!window.Create(nullptr, L"Main", 0, 0, 650, 560)) return pictures;
  const CInstallLanguage texts = ApplyLanguage(window, language);
  // The progress line as the window fills it, part way through.
  if (auto progress = texts.FormatProgress(kProgressPercent); progress && window.FindControl(L"install_label"))
    window.FindControl(L"install_label")->SetText(*progress);
  if (auto* bar = kitcast<CProgressUI>(window.FindControl(L"install_progress"), L"Progress"))
    bar->SetValue(static_cast<int>(kProgressPercent));
  auto* pages = kitcast<CTabLayoutUI>(window.FindControl(L"main_tablayout"), L"TabLayout");
  auto* slides = kitcast<CContainerUI>(window.FindControl(L"hor_banner"), L"Container");
  auto* dots = kitcast<CContainerUI>(window.FindControl(L"hor_option"), L"Container");
  if (pages && slides && dots) {
    pages->SelectItem(1);
    SlideHost host(language);
    CAnimaEx show(host, slides, dots);
    show.CollectFrames();
    for (int frame = 0; frame < show.GetFrameCount(); ++frame) {
      if (frame > 0) {
        show.Next();
        // One slide: its steps at their period, and a tick to spare.
        CMessageLoop::Current().AdvanceClock((CAnimaEx::kSteps + 1) * CAnimaEx::kTickPeriodMs);
      }
      if (auto image = Capture(window)) pictures.push_back({"slides-" + std::to_string(frame + 1), std::move(*image)});
    }
  }
  window.DestroyWindow();
  CMessageLoop::Current().PumpPending();
  return pictures;
}

std::vector<Picture> RenderStartFrames(const std::vector<int>& frames) {
  // Nothing is started: the launcher answers at once and the pause outlasts the pictures.
  auto* window = new CAlientWnd(1, L"\"\"", L"", L"", 3600, LANGUAGE_ENGLISH, L"\"\"");
  window->SetLauncher([](std::wstring, int, std::wstring) { return 0; });
  std::vector<Picture> pictures;
  if (!window->Create(nullptr, L"Start", 0, 0, 600, 400)) {
    delete window;
    return pictures;
  }
  CControlUI* layer = window->FindControl(L"foreImage");
  CMessageLoop& loop = CMessageLoop::Current();
  for (int frame : frames) {
    wchar_t want[32];
    std::swprintf(want, sizeof want / sizeof want[0], L"skin/gif/bg%.2d.png", frame);
    // The frame counter is the process's: step until the layer shows the frame.
    for (int tick = 0; layer && layer->GetBkImage() != want && tick <= CAlientWnd::kFrameCount; ++tick)
      loop.AdvanceClock(CAlientWnd::kFramePeriodMs);
    if (!layer || layer->GetBkImage() != want) break;
    char name[32];
    std::snprintf(name, sizeof name, "start-%.2d", frame);
    if (auto image = Capture(*window)) pictures.push_back({name, std::move(*image)});
  }
  window->DestroyWindow();
  loop.PumpPending();  // the final message deletes it
  return pictures;
}

}  // namespace qmctl
