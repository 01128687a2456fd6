/*
 * Runs the kit's windows on the calling thread's message loop. A ThreadDisplay is attached to each
 * loop as a part; it opens the window system on first use and registers as an event source, so the
 * loop waits on native events together with its queue and timers. CWindowWnd owns one native
 * window and registers a handle with the loop, so posted messages, timers and the close request
 * all come back through HandleMessage. Destruction takes two steps: DestroyWindow marks the window
 * and hides it, and the posted final message later unregisters it and calls OnFinalMessage.
 * WindowImplBase loads a layout into its paint manager, feeds it native input, and repaints from
 * the loop's idle handler.
 */
#include "kit/window.h"

#include <chrono>
#include <memory>

#include "kit/canvas_paint_context.h"
#include "kit/dialog_builder.h"

namespace {

// Posted by DestroyWindow. HandlePostedMessage acts on it even after m_destroyed is set, because
// it always arrives after that point.
constexpr unsigned kMsgFinal = 0x0082;  // the window's last message, after it was destroyed

// The thread's window system, waited on by the thread's loop together with its queue and timers.
class ThreadDisplay : public IUiEventSource, public CMessageLoop::IThreadPart {
 public:
  ThreadDisplay() : m_loop(CMessageLoop::Current()) {}
  // Only an Open that succeeded added this source, so only then is there one to remove.
  ~ThreadDisplay() override {
    if (m_system) m_loop.RemoveEventSource(*this);
  }
  bool Open(platform::WindowBackend backend) {
    // Any open system makes later calls fail, so UseWindowBackend only has an effect before the
    // thread's first window.
    if (m_system) return false;
    m_system = platform::OpenWindowSystem(backend);
    if (!m_system) return false;
    m_loop.AddEventSource(*this);
    return true;
  }
  platform::WindowSystem* System() {
    // Tries native first, then headless; if both fail, this returns null.
    if (!m_system && !Open(platform::WindowBackend::Native)) Open(platform::WindowBackend::Headless);
    return m_system.get();
  }
  bool DispatchPending() override {
    // A deadline of now makes this a poll; true only when events were dispatched.
    return m_system && m_system->Wait(std::chrono::steady_clock::now()) == platform::WaitResult::Events;
  }
  void WaitForEvent(int timeoutMs) override {
    if (!m_system) return;
    // A negative timeout waits with no deadline, until an event or a Wake arrives.
    if (timeoutMs < 0) m_system->Wait(std::nullopt);
    else m_system->Wait(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs));
  }
  void Wake() override { m_system->Wake(); }

 private:
  CMessageLoop& m_loop;  // made before this, so it outlives it
  std::unique_ptr<platform::WindowSystem> m_system;
};

// One ThreadDisplay per loop, found by the address of the static kKey; the loop owns it once it is
// added.
ThreadDisplay& Display() {
  static const char kKey = 0;
  CMessageLoop& loop = CMessageLoop::Current();
  if (auto* display = static_cast<ThreadDisplay*>(loop.FindPart(&kKey))) return *display;
  return static_cast<ThreadDisplay&>(loop.AddPart(&kKey, std::make_unique<ThreadDisplay>()));
}

}  // namespace

platform::WindowSystem* ThreadWindowSystem() { return Display().System(); }

bool UseWindowBackend(platform::WindowBackend backend) { return Display().Open(backend); }

// --- CWindowWnd ---------------------------------------------------------------------------------

CWindowWnd::CWindowWnd() = default;

// Timers go first so that no timer callback that captured this can run afterwards; unregistering
// stops posted messages from reaching this window.
CWindowWnd::~CWindowWnd() {
  CMessageLoop::Current().KillTimers(this);
  if (m_handle) CMessageLoop::Current().Unregister(m_handle);
  m_native.reset();
}

bool CWindowWnd::Create(CWindowWnd* owner, std::wstring_view title, int x, int y, int cx, int cy) {
  // m_native is only reset here on failure or in the destructor, so a window that was destroyed
  // with DestroyWindow cannot be created again.
  if (m_native) return false;
  platform::WindowSystem* system = ThreadWindowSystem();
  if (!system) return false;
  platform::WindowOptions options;
  options.className = GetWindowClassName();
  options.title = title;
  options.x = x;
  options.y = y;
  options.width = cx;
  options.height = cy;
  options.owner = owner ? owner->m_native.get() : nullptr;
  m_native = system->NewWindow(options);
  if (!m_native) return false;
  m_owner = owner;
  m_destroyed = m_finished = false;
  m_handle = CMessageLoop::Current().Register(*this);
  // Native events that arrive after DestroyWindow are dropped.
  m_native->SetHandler([this](const platform::Event& event) {
    if (!m_destroyed) OnNativeEvent(event);
  });
  // A refused OnCreate undoes the registration and the native window; m_owner keeps its value.
  if (OnCreate()) return true;
  CMessageLoop::Current().Unregister(m_handle);
  m_handle = 0;
  m_native.reset();
  return false;
}

void CWindowWnd::ShowWindow(bool show, bool activate) {
  if (!IsWindow()) return;
  if (show) m_native->Show(activate);
  else m_native->Hide();
}

int CWindowWnd::ShowModal() {
  if (!IsWindow()) return 0;
  // The owner is disabled only while it is still a live window, and re-enabled after the run
  // whatever the outcome.
  platform::NativeWindow* owner = m_owner && m_owner->IsWindow() ? m_owner->m_native.get() : nullptr;
  if (owner) owner->SetEnabled(false);
  ShowWindow(true, true);
  // False when the loop quit before the window was destroyed; the result is then 0.
  const bool closed = CMessageLoop::Current().RunUntil([this] { return m_destroyed; });
  if (owner) owner->SetEnabled(true);
  return closed ? m_result : 0;
}

void CWindowWnd::Close(int result) {
  // Posted rather than acted on directly, so the request goes through HandleMessage, where
  // WindowImplBase::OnClose may take it instead.
  if (IsWindow()) PostMessage(m_handle, kUiMsgClose, static_cast<std::uintptr_t>(result));
}

void CWindowWnd::DestroyWindow(int result) {
  if (!IsWindow()) return;
  // Setting this first makes IsWindow false, stops native events from reaching handlers, and ends
  // a ShowModal run.
  m_destroyed = true;
  m_result = result;
  m_native->Hide();
  CMessageLoop::Current().KillTimers(this);
  // The rest waits for the queue: the caller may be inside one of this window's handlers.
  if (!PostMessage(m_handle, kMsgFinal)) Finish();
}

void CWindowWnd::Finish() {
  // Guards against a second call, since Finish can run from the posted final message or directly
  // when posting fails.
  if (m_finished) return;
  m_finished = true;
  CMessageLoop::Current().Unregister(m_handle);
  // Called last: a window that deletes itself here must not be touched afterwards.
  OnFinalMessage();
}

void CWindowWnd::CenterWindow() {
  if (IsWindow()) m_native->CenterOnOwner();
}

void CWindowWnd::Minimize() {
  if (IsWindow()) m_native->Minimize();
}

void CWindowWnd::Restore() {
  if (IsWindow()) m_native->Restore();
}

void CWindowWnd::ResizeClient(int cx, int cy) {
  if (IsWindow()) m_native->Resize(cx, cy);
}

UiRect CWindowWnd::GetWindowRect() const {
  if (!m_native) return {};
  const platform::Rect r = m_native->Frame();
  return {r.left, r.top, r.right, r.bottom};
}

void CWindowWnd::SetIcon(const platform::Image& icon) {
  if (IsWindow()) m_native->SetIcon(icon);
}

bool CWindowWnd::SetTimer(std::uintptr_t id, unsigned periodMs) {
  if (!IsWindow()) return false;
  // The callback captures this; the destructor and DestroyWindow kill the window's timers before
  // it can go stale.
  CMessageLoop::Current().SetTimer(this, id, periodMs, [this, id] { HandleMessage(kUiMsgTimer, id, 0); });
  return true;
}

bool CWindowWnd::KillTimer(std::uintptr_t id) { return CMessageLoop::Current().KillTimer(this, id); }

void CWindowWnd::HandlePostedMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (message == kMsgFinal) {
    Finish();
    return;
  }
  // Every message other than the final one is dropped once the window is destroyed.
  if (!m_destroyed) HandleMessage(message, wParam, lParam);
}

std::intptr_t CWindowWnd::HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t) {
  // The base class treats a close request as an immediate destroy, with wParam as the result.
  if (message == kUiMsgClose) DestroyWindow(static_cast<int>(wParam));
  return 0;
}

// --- WindowImplBase -----------------------------------------------------------------------------

WindowImplBase::WindowImplBase() { m_pm.AddNotifier(this); }

// Removes the idle handler, whose callback captured this, before the object is gone.
WindowImplBase::~WindowImplBase() {
  CMessageLoop::Current().RemoveIdleHandler(this);
  m_pm.AttachDialog(nullptr);
}

// On failure the builder's error is kept and Create tears the window down.
bool WindowImplBase::OnCreate() {
  CDialogBuilder builder;
  auto root = builder.Create(GetSkinFile(), &m_pm);
  if (!root) {
    m_lastError = builder.GetLastError();
    return false;
  }
  m_pm.AttachDialog(std::move(root));
  platform::NativeWindow* native = GetNativeWindow();
  const UiSize size = m_pm.GetInitSize();
  // The layout's initial size applies only when both sides are positive; the client size is then
  // read back from the frame.
  if (size.cx > 0 && size.cy > 0) native->Resize(size.cx, size.cy);
  const platform::Rect frame = native->Frame();
  m_pm.SetClientSize({frame.Width(), frame.Height()});
  // Both handlers look up the thread's window system on each call; reading gives an empty string
  // when there is no system or no text.
  m_pm.SetClipboardHandlers(
      [](const std::wstring& text) {
        if (auto* system = ThreadWindowSystem()) system->SetClipboardText(text);
      },
      [] {
        auto* system = ThreadWindowSystem();
        return system ? system->ClipboardText().value_or(L"") : std::wstring();
      });
  // Runs when the loop is idle; turns the paint manager's invalid state into a native repaint.
  CMessageLoop::Current().AddIdleHandler(this, [this] { RepaintIfNeeded(); });
  InitWindow();
  return true;
}

void WindowImplBase::Notify(TNotifyUI& msg) {
  if (msg.sType == L"click") OnClick(msg);
}

std::intptr_t WindowImplBase::HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (message == kUiMsgClose) {
    bool handled = false;
    const std::intptr_t r = OnClose(wParam, handled);
    // If OnClose leaves handled false, the base class destroys the window.
    if (handled) return r;
    return CWindowWnd::HandleMessage(message, wParam, lParam);
  }
  bool handled = false;
  const std::intptr_t r = HandleCustomMessage(message, wParam, lParam, handled);
  if (handled) return r;
  return CWindowWnd::HandleMessage(message, wParam, lParam);
}

void WindowImplBase::OnNativeEvent(const platform::Event& e) {
  using platform::EventType;
  const UiPoint pt{e.pos.x, e.pos.y};
  switch (e.type) {
    case EventType::MouseMove:
      m_pm.OnMouseMove(pt);
      break;
    case EventType::MouseLeave:
      m_pm.OnMouseLeave();
      break;
    case EventType::MouseDown:
      if (e.button != platform::MouseButton::Left) break;
      // A left press on a caption area starts a native move instead of reaching the controls;
      // other buttons are ignored.
      if (m_pm.IsCaptionAt(pt)) GetNativeWindow()->BeginMove();
      else m_pm.OnButtonDown(pt, e.modifiers);
      break;
    case EventType::MouseUp:
      if (e.button == platform::MouseButton::Left) m_pm.OnButtonUp(pt, e.modifiers);
      break;
    case EventType::MouseWheel:
      // Integer division: a delta of 240 gives 2 lines, and any delta between -119 and 119 gives
      // 0.
      m_pm.OnWheel(pt, e.wheel / 120);
      break;
    case EventType::KeyDown:
      m_pm.OnKeyDown(static_cast<std::uint32_t>(e.key), e.modifiers);
      break;
    case EventType::Text:
      for (wchar_t c : e.text) m_pm.OnChar(c);
      break;
    case EventType::Close:
      // A native close is routed through Close, so it is queued and OnClose can decline it.
      Close(0);
      break;
    case EventType::Expose:
      Paint(e.area);
      break;
    default:
      break;
  }
}

void WindowImplBase::Paint(const platform::Rect& area) {
  platform::NativeWindow* native = GetNativeWindow();
  if (!native) return;
  const platform::Rect frame = native->Frame();
  // The client size is refreshed from the frame before every paint, so the layout follows resizes.
  m_pm.SetClientSize({frame.Width(), frame.Height()});
  platform::Canvas& canvas = native->BeginPaint(area);
  CCanvasPaintContext ctx(canvas, m_pm);
  m_pm.Paint(ctx);
  native->EndPaint();
}

void WindowImplBase::RepaintIfNeeded() {
  platform::NativeWindow* native = GetNativeWindow();
  // Invalidates the whole client area only for a live, visible window whose paint manager is
  // invalid; the Expose event that follows does the painting.
  if (!IsWindow() || !m_pm.IsInvalid() || !native->IsVisible()) return;
  const platform::Rect frame = native->Frame();
  native->Invalidate({0, 0, frame.Width(), frame.Height()});
}

void WindowImplBase::PaintNow() {
  platform::NativeWindow* native = GetNativeWindow();
  if (!native) return;
  const platform::Rect frame = native->Frame();
  Paint({0, 0, frame.Width(), frame.Height()});
}

platform::Image WindowImplBase::Snapshot() {
  // Paints first so the image shows the current state; without a native window the result is an
  // empty image.
  PaintNow();
  platform::NativeWindow* native = GetNativeWindow();
  return native ? native->Snapshot() : platform::Image{};
}
