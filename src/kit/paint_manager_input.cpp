// The manager's input side: mouse and keys to control events, notifications, control timers.
#include <algorithm>

#include "kit/message_loop.h"
#include "kit/paint_manager.h"

namespace {

// The control that takes a press at a point: the hit control or the nearest ancestor that takes
// clicks, as long as it is enabled.
CControlUI* ClickTarget(CControlUI* hit) {
  // The first interactive control found decides: when it is disabled the result is null, and its
  // ancestors are not tried.
  for (CControlUI* c = hit; c; c = c->GetParent())
    if (c->IsInteractive()) return c->IsEnabled() ? c : nullptr;
  return nullptr;
}

std::wstring& ProcessClipboard() {
  // A single static string for the process, used only when no clipboard handlers are set.
  static std::wstring text;  // the window thread's; a back end with a system clipboard replaces it
  return text;
}

}  // namespace

void CPaintManagerUI::SendEvent(CControlUI* control, UiEventType type, UiPoint pt, std::uint32_t modifiers) {
  if (!control) return;
  TEventUI event;
  event.Type = type;
  event.pSender = control;
  event.ptMouse = pt;
  event.modifiers = modifiers;
  control->DoEvent(event);
}

void CPaintManagerUI::SetHot(CControlUI* control, UiPoint pt) {
  // Setting the same control again sends no Leave/Enter pair.
  if (control == m_hot) return;
  CControlUI* old = m_hot;
  m_hot = control;
  // Leave goes to the old control before Enter goes to the new one; either may be null and is then
  // skipped by SendEvent.
  SendEvent(old, UiEventType::MouseLeave, pt);
  SendEvent(m_hot, UiEventType::MouseEnter, pt);
}

void CPaintManagerUI::OnMouseMove(UiPoint pt) {
  Layout();
  // While a button is held, moves go only to the captured control and the hot control does not
  // change.
  if (m_capture) {
    SendEvent(m_capture, UiEventType::MouseMove, pt);
    return;
  }
  CControlUI* hit = FindControl(pt);
  CControlUI* target = ClickTarget(hit);
  // The hot control is the click target when there is one, otherwise the plain hit control, so
  // hover reaches non-clickable controls too.
  SetHot(target ? target : hit, pt);
  SendEvent(m_hot, UiEventType::MouseMove, pt);
}

void CPaintManagerUI::OnMouseLeave() {
  // While captured, the hot control is kept until the button is released.
  if (!m_capture) SetHot(nullptr, {});
}

void CPaintManagerUI::OnButtonDown(UiPoint pt, std::uint32_t modifiers) {
  Layout();
  if (m_overlay && !m_overlay->GetPos().Contains(pt)) {
    // A press outside the open drop list only closes it.
    SetOverlay(nullptr);
    return;
  }
  CControlUI* target = ClickTarget(FindControl(pt));
  // Called even when target is null, so a press on empty space removes focus.
  SetFocus(target);
  if (!target) return;
  // Capture is set before ButtonDown is sent, so later moves and the release go to this control
  // even off its bounds.
  m_capture = target;
  SetHot(target, pt);
  SendEvent(target, UiEventType::ButtonDown, pt, modifiers);
}

void CPaintManagerUI::OnButtonUp(UiPoint pt, std::uint32_t modifiers) {
  CControlUI* target = m_capture;
  // Capture is cleared before ButtonUp is sent, so the control's handler already sees no capture.
  m_capture = nullptr;
  SendEvent(target, UiEventType::ButtonUp, pt, modifiers);
}

void CPaintManagerUI::OnWheel(UiPoint pt, int lines) {
  Layout();
  // Over the open drop list the wheel scrolls the list, whatever item is under the pointer.
  CControlUI* first = m_overlay && m_overlay->GetPos().Contains(pt) ? m_overlay : FindControl(pt);
  // The event bubbles up the parent chain until a control sets handled.
  for (CControlUI* c = first; c; c = c->GetParent()) {
    TEventUI event;
    event.Type = UiEventType::ScrollWheel;
    event.pSender = c;
    event.ptMouse = pt;
    // Sign-extended through intptr_t, so -3 lines arrives as the same bit pattern as
    // (std::intptr_t)-3 and a receiver can cast it back.
    event.wParam = static_cast<std::uintptr_t>(static_cast<std::intptr_t>(lines));
    c->DoEvent(event);
    if (event.handled) return;
  }
}

void CPaintManagerUI::OnKeyDown(std::uint32_t key, std::uint32_t modifiers) {
  // Keys and characters go only to the focused control; without focus they are dropped.
  if (!m_focus) return;
  TEventUI event;
  event.Type = UiEventType::KeyDown;
  event.pSender = m_focus;
  event.key = key;
  event.modifiers = modifiers;
  m_focus->DoEvent(event);
}

void CPaintManagerUI::OnChar(wchar_t ch) {
  if (!m_focus) return;
  TEventUI event;
  event.Type = UiEventType::Char;
  event.pSender = m_focus;
  event.ch = ch;
  m_focus->DoEvent(event);
}

bool CPaintManagerUI::IsCaptionAt(UiPoint pt) const {
  if (!GetCaptionRect().Contains(pt)) return false;
  // Inside the band, a control that takes clicks keeps the press; otherwise the press drags the
  // window.
  return ClickTarget(FindControl(pt)) == nullptr;
}

void CPaintManagerUI::SetFocus(CControlUI* control) {
  if (control == m_focus) return;
  CControlUI* old = m_focus;
  m_focus = control;
  // KillFocus goes to the old control before SetFocus goes to the new one.
  SendEvent(old, UiEventType::KillFocus, {});
  SendEvent(m_focus, UiEventType::SetFocus, {});
}

void CPaintManagerUI::SetOverlay(CControlUI* overlay) {
  if (overlay == m_overlay) return;
  m_overlay = overlay;
  // The hot control is forgotten without a Leave so the next mouse move works it out again over
  // the new stack.
  m_hot = nullptr;
  Invalidate();
}

std::vector<CControlUI*> CPaintManagerUI::GetOptionGroup(std::wstring_view group) const {
  std::vector<CControlUI*> members;
  if (!m_root || group.empty()) return members;
  // Depth-first with an explicit stack; children are pushed last-first so they pop first-first,
  // giving tree order.
  std::vector<CControlUI*> stack{m_root.get()};
  while (!stack.empty()) {
    CControlUI* c = stack.back();
    stack.pop_back();
    // Only controls that answer to the Option interface and whose group attribute matches exactly
    // are collected.
    if (c->GetInterface(L"Option") && c->GetAttribute(L"group") == group) members.push_back(c);
    for (std::size_t i = c->GetCount(); i-- > 0;) stack.push_back(c->GetItemAt(i));
  }
  return members;
}

void CPaintManagerUI::AddNotifier(INotifyUI* notifier) {
  // Null and duplicate notifiers are ignored, so each notifier is called at most once per
  // notification.
  if (notifier && std::find(m_notifiers.begin(), m_notifiers.end(), notifier) == m_notifiers.end())
    m_notifiers.push_back(notifier);
}

void CPaintManagerUI::RemoveNotifier(INotifyUI* notifier) { std::erase(m_notifiers, notifier); }

void CPaintManagerUI::SendNotify(CControlUI* sender, std::wstring_view type, std::uintptr_t wParam,
                                 std::intptr_t lParam) {
  TNotifyUI msg;
  msg.sType = type;
  msg.pSender = sender;
  // The timestamp comes from the current thread's message loop clock.
  msg.dwTimestamp = CMessageLoop::Current().Clock().NowMs();
  msg.wParam = wParam;
  msg.lParam = lParam;
  if (m_notifyFilter && !m_notifyFilter(msg)) return;
  // Iterates a copy so notifiers may add or remove notifiers; the check skips one removed during
  // this round, and one added now is first called on the next notification.
  for (INotifyUI* notifier : std::vector<INotifyUI*>(m_notifiers))
    if (std::find(m_notifiers.begin(), m_notifiers.end(), notifier) != m_notifiers.end()) notifier->Notify(msg);
}

bool CPaintManagerUI::SetTimer(CControlUI* control, std::uintptr_t id, unsigned periodMs) {
  // Only a control attached to this manager may own a timer.
  if (!control || control->GetManager() != this) return false;
  // The callback holds the raw control pointer; ReapControl kills its timers, via m_timerControls,
  // before the control goes away.
  CMessageLoop::Current().SetTimer(control, id, periodMs, [control, id] {
    TEventUI event;
    event.Type = UiEventType::Timer;
    event.pSender = control;
    event.wParam = id;
    control->DoEvent(event);
  });
  if (std::find(m_timerControls.begin(), m_timerControls.end(), control) == m_timerControls.end())
    m_timerControls.push_back(control);
  return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* control, std::uintptr_t id) {
  // The control stays in m_timerControls; ReapControl then kills its remaining timers.
  return CMessageLoop::Current().KillTimer(control, id);
}

void CPaintManagerUI::KillTimers(CControlUI* control) {
  CMessageLoop::Current().KillTimers(control);
  std::erase(m_timerControls, control);
}

void CPaintManagerUI::SetClipboardText(std::wstring text) {
  // With handlers installed the process string is neither read nor written.
  if (m_setClipboard) m_setClipboard(text);
  else ProcessClipboard() = std::move(text);
}

std::wstring CPaintManagerUI::GetClipboardText() const {
  return m_getClipboard ? m_getClipboard() : ProcessClipboard();
}

void CPaintManagerUI::SetClipboardHandlers(std::function<void(const std::wstring&)> set,
                                           std::function<std::wstring()> get) {
  m_setClipboard = std::move(set);
  m_getClipboard = std::move(get);
}

void CPaintManagerUI::ReapControl(CControlUI* control) {
  // KillTimers is called only for controls that set a timer through this manager.
  if (std::find(m_timerControls.begin(), m_timerControls.end(), control) != m_timerControls.end())
    KillTimers(control);
  if (m_hot == control) m_hot = nullptr;
  if (m_capture == control) m_capture = nullptr;
  if (m_focus == control) m_focus = nullptr;
  if (m_overlay == control) m_overlay = nullptr;
}
