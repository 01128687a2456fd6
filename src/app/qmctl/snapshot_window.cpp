/*
 * Draws the installer window's pages one after another on a single preview window, so each picture
 * shows the state the earlier steps left behind: the language first, then the settings and licence
 * tabs, then the running page at three progress values with the slide show moved on by the manual
 * clock, and last the two result pages, which are reached by posting the worker's messages. Every
 * picture is taken through capture, which handles pending messages first. A window that cannot be
 * created yields no pictures.
 */
#include "app/qmctl/snapshot_window.h"

#include "app/window/install_ui_main_wnd.h"
#include "kit/control.h"
#include "kit/message_loop.h"
#include "ui/anima_ex.h"
#include "ui/banner_show.h"

namespace qmctl {

namespace {

// Does nothing when the control is missing or is not a tab layout, so a skin without that tab
// still gets its pictures, just unchanged.
void SelectPage(app::InstallUIMainWnd& window, const wchar_t* tab, int page) {
  if (auto* layout = kitcast<CTabLayoutUI>(window.FindControl(tab), L"TabLayout")) layout->SelectItem(page);
}

// The width stays 650. The window and its paint manager are both given the size so that the
// snapshot is drawn at the new height.
void SetHeight(app::InstallUIMainWnd& window, int height) {
  window.ResizeClient(650, height);
  window.GetPaintManager().SetClientSize({650, height});
}

}  // namespace

std::vector<Picture> RenderWindowPages(EnumLanguage language) {
  std::vector<Picture> pictures;
  app::InstallUIMainWnd window(app::WindowServices::Preview());
  if (!window.Create(nullptr, L"Main", 0, 0, 600, 400)) return pictures;
  CMessageLoop& loop = CMessageLoop::Current();
  // This is a copy because SelectLanguageItem takes its argument by reference; ApplyLanguage still
  // gets the language that was asked for.
  EnumLanguage shown = language;
  window.SelectLanguageItem(shown);
  window.ApplyLanguage(language);
  // Pending messages are handled first, so that posted messages and layout changes show in the
  // picture. A zero-width image is skipped, so the list can hold fewer than eight pictures.
  auto capture = [&](const std::string& name) {
    loop.PumpPending();
    platform::Image image = window.Snapshot();
    if (image.width > 0) pictures.push_back({name, std::move(image)});
  };

  capture("window-product");
  SelectPage(window, L"set_layout", 1);
  window.ResizeWindow(false, true);
  capture("window-settings");
  SelectPage(window, L"main_tablayout", 2);
  capture("window-licence");

  // As the install's start leaves them: the result page waits behind the running page.
  SelectPage(window, L"main_tablayout", 1);
  SelectPage(window, L"page_layout", 1);
  SetHeight(window, 360);
  window.StartBannerTimer();
  int banner = 0;
  // The first value is captured at once, because banner is 0 there. Each later value first moves
  // the clock by one show period plus kSteps + 1 animation ticks.
  for (int percent : {10, 50, 90}) {
    window.SetProgress(percent);
    // The show's next picture, slid in completely.
    if (banner++ > 0) loop.AdvanceClock(CBannerShow::kPeriodMs + (CAnimaEx::kSteps + 1) * CAnimaEx::kTickPeriodMs);
    capture("window-running-" + std::to_string(percent));
  }

  // The message is only posted here; the PumpPending inside capture delivers it before the picture
  // is taken.
  window.PostWindowMessage(app::WM_INSTALL_FINISHED);
  capture("window-success");
  window.PostWindowMessage(app::WM_VERIFY_FAILED);
  capture("window-failure");

  // Pumping after the destroy handles the destruction's messages while the window object still
  // exists.
  window.DestroyWindow();
  loop.PumpPending();
  return pictures;
}

}  // namespace qmctl
