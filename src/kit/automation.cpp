/*
 * Turns each automation call into a step run on the window's thread and blocks the caller until
 * that step reports. Run keeps the outcome in state shared with the Report callback, so only the
 * first report counts and a late report after a timeout still writes to live memory. Each action
 * looks its control up by name, checks it, reports, and only then feeds mouse or key input to the
 * paint manager. Read and Capture hand results back through shared_ptrs the step holds.
 */
#include "kit/automation.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <memory>

#include "kit/button.h"
#include "kit/combo.h"
#include "kit/progress.h"
#include "kit/window.h"

CUiAutomation::CUiAutomation(WindowImplBase& window, unsigned timeoutMs)
    : m_window(window), m_handle(window.GetHWND()), m_timeoutMs(timeoutMs) {}

bool CUiAutomation::Run(std::function<void(const Report& report)> step) {
  struct State {
    std::mutex mutex;  // guards reported and ok
    std::condition_variable cv;
    bool reported = false;
    bool ok = false;
  };
  auto state = std::make_shared<State>();
  Report report = [state](bool ok) {
    {
      std::lock_guard lock(state->mutex);
      if (state->reported) return;
      state->reported = true;
      state->ok = ok;
    }
    state->cv.notify_all();
  };
  // On the window's thread the step runs inline, since posting it and waiting would block the very
  // thread that must run it; pending queued work is pumped afterwards.
  if (CMessageLoop::IsWindowThread(m_handle)) {
    step(report);
    CMessageLoop::Current().PumpPending();
  } else if (!CMessageLoop::PostTask(m_handle, [step = std::move(step), report] { step(report); })) {
    return false;
  }
  std::unique_lock lock(state->mutex);
  // A step that never reports costs the full timeout and yields false; an inline step that already
  // reported returns at once.
  state->cv.wait_for(lock, std::chrono::milliseconds(m_timeoutMs), [&] { return state->reported; });
  return state->reported && state->ok;
}

namespace {

// Integer midpoint: {0,0,11,11} gives (5,5).
UiPoint Centre(const UiRect& rc) { return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }

// The control takes a press at its centre: shown, enabled and not covered.
bool Reachable(CPaintManagerUI& pm, CControlUI* control) {
  if (!control || !control->IsShown() || !control->IsEnabled()) return false;
  pm.Layout();
  // The control is reachable when the control hit at its centre is the control itself or lies
  // inside it, found by walking up the hit control's parents.
  for (CControlUI* hit = pm.FindControl(Centre(control->GetPos())); hit; hit = hit->GetParent())
    if (hit == control) return true;
  return false;
}

}  // namespace

bool CUiAutomation::Click(std::wstring_view name) {
  WindowImplBase* window = &m_window;
  return Run([window, name = std::wstring(name)](const Report& report) {
    CPaintManagerUI& pm = window->GetPaintManager();
    CControlUI* control = pm.FindControl(name);
    if (!Reachable(pm, control)) return report(false);
    // Links are reached at their own area, known once the text was drawn.
    UiPoint pt = Centre(control->GetPos());
    if (auto* label = kitcast<CLabelUI>(control, L"Label"); label && label->IsShowHtml()) {
      // Painting first lays out the label's links; the click then goes to the centre of the first
      // rectangle of the first link.
      window->PaintNow();
      if (!label->GetLinkRects().empty() && !label->GetLinkRects()[0].empty()) pt = Centre(label->GetLinkRects()[0][0]);
    }
    report(true);
    // Moving the mouse first puts the pointer over the control, as a person's would be, before
    // down and up at the same point.
    pm.OnMouseMove(pt);
    pm.OnButtonDown(pt);
    pm.OnButtonUp(pt);
  });
}

bool CUiAutomation::TypeText(std::wstring_view name, std::wstring_view text) {
  WindowImplBase* window = &m_window;
  return Run([window, name = std::wstring(name), text = std::wstring(text)](const Report& report) {
    CPaintManagerUI& pm = window->GetPaintManager();
    CControlUI* control = pm.FindControl(name);
    if (!Reachable(pm, control)) return report(false);
    report(true);
    pm.SetFocus(control);
    for (wchar_t c : text) pm.OnChar(c);
  });
}

bool CUiAutomation::PressKey(std::wstring_view name, std::uint32_t key, std::uint32_t modifiers) {
  WindowImplBase* window = &m_window;
  return Run([window, name = std::wstring(name), key, modifiers](const Report& report) {
    CPaintManagerUI& pm = window->GetPaintManager();
    CControlUI* control = pm.FindControl(name);
    if (!Reachable(pm, control)) return report(false);
    report(true);
    pm.SetFocus(control);
    pm.OnKeyDown(key, modifiers);
  });
}

bool CUiAutomation::SelectComboItem(std::wstring_view name, int index) {
  WindowImplBase* window = &m_window;
  return Run([window, name = std::wstring(name), index](const Report& report) {
    CPaintManagerUI& pm = window->GetPaintManager();
    auto* combo = kitcast<CComboUI>(pm.FindControl(name), L"Combo");
    // A bad index fails before anything is pressed, so the list is never opened for it.
    if (!combo || index < 0 || index >= static_cast<int>(combo->GetCount()) || !Reachable(pm, combo))
      return report(false);
    if (!combo->IsDropped()) {
      const UiPoint box = Centre(combo->GetPos());
      pm.OnButtonDown(box);
      pm.OnButtonUp(box);
    }
    CControlUI* item = combo->GetItemAt(static_cast<std::size_t>(index));
    // The list shows only some items at a time: scroll until the item's centre is inside it.
    for (int i = 0; i < 1000 && pm.GetOverlay(); ++i) {
      const UiRect list = pm.GetOverlay()->GetPos().Deflate({1, 1, 1, 1});
      const UiPoint pt = Centre(item->GetPos());
      if (list.Contains(pt)) break;
      pm.OnWheel(Centre(list), pt.y < list.top ? 1 : -1);
    }
    const UiPoint pt = Centre(item->GetPos());
    // The item must be what a press at its centre hits; otherwise the list is closed and the step
    // fails.
    if (pm.FindControl(pt) != item) {
      combo->ShowDropList(false);
      return report(false);
    }
    report(true);
    pm.OnButtonDown(pt);
    pm.OnButtonUp(pt);
  });
}

bool CUiAutomation::AdvanceClock(std::uint64_t ms) {
  return Run([ms](const Report& report) {
    CMessageLoop& loop = CMessageLoop::Current();
    // Only a manual clock can be moved; with any other clock the call fails.
    if (!loop.Clock().IsManual()) return report(false);
    loop.AdvanceClock(ms);
    report(true);
  });
}

std::optional<ControlState> CUiAutomation::Read(std::wstring_view name) {
  auto state = std::make_shared<std::optional<ControlState>>();
  WindowImplBase* window = &m_window;
  const bool ok = Run([window, state, name = std::wstring(name)](const Report& report) {
    CPaintManagerUI& pm = window->GetPaintManager();
    CControlUI* control = pm.FindControl(name);
    // There is no reachability check here: a hidden, disabled or covered control is still read.
    if (!control) return report(false);
    pm.Layout();
    ControlState s;
    s.text = control->GetText();
    s.visible = control->IsShown();
    s.enabled = control->IsEnabled();
    s.rect = control->GetPos();
    if (auto* option = kitcast<COptionUI>(control, L"Option")) s.selected = option->IsSelected();
    if (auto* progress = kitcast<CProgressUI>(control, L"Progress")) s.value = progress->GetValue();
    if (auto* combo = kitcast<CComboUI>(control, L"Combo")) s.value = combo->GetCurSel();
    *state = std::move(s);
    report(true);
  });
  // The shared result is read only after a successful report; after a timeout it is left alone.
  return ok ? *state : std::nullopt;
}

std::optional<platform::Image> CUiAutomation::Capture() {
  auto image = std::make_shared<platform::Image>();
  WindowImplBase* window = &m_window;
  const bool ok = Run([window, image](const Report& report) {
    *image = window->Snapshot();
    // An empty pixel buffer counts as failure.
    report(!image->pixels.empty());
  });
  if (!ok) return std::nullopt;
  return *image;
}

bool CUiAutomation::SavePng(const std::filesystem::path& file) {
  const auto image = Capture();
  return image && platform::SaveImagePng(*image, file);
}
