// Win32 windows: frameless pop-ups drawn from a GDI+ back buffer, their messages turned into the
// interface's events, and the wait for "next event or deadline" with MsgWaitForMultipleObjects.
#include <set>

#include "platform/queued_window_system.h"
#include "platform/win32/canvas/gdiplus_canvas.h"
#include "platform/win32/window_class_win32.h"
#include "platform/window_backend.h"

namespace platform {
namespace {

// Class used when the options name none; EnsureClass registers it for the first window that asks.
constexpr wchar_t kDefaultClass[] = L"QmKitWindow";

// GetKeyState is negative while the key is down, as of the message being handled; each held key
// adds its flag.
unsigned Modifiers() {
  unsigned m = 0;
  if (GetKeyState(VK_SHIFT) < 0) m |= modifier::kShift;
  if (GetKeyState(VK_CONTROL) < 0) m |= modifier::kControl;
  if (GetKeyState(VK_MENU) < 0) m |= modifier::kAlt;
  return m;
}

// The coordinates are the signed 16-bit halves of lParam; going through short keeps negatives, so
// a captured drag left of the window gives x = -5, not 65531.
Point ClientPoint(LPARAM lParam) {
  return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

Rect FromRECT(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

class Win32Window;

class Win32System final : public QueuedWindowSystem {
 public:
  // An auto-reset event: one SetEvent ends one wait, and the event clears itself.
  Win32System() : m_wake(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
  ~Win32System() override {
    if (m_wake) CloseHandle(m_wake);
  }
  // Usable only when the wake event exists and GDI+ could be started.
  bool valid() const { return m_wake && EnsureGdiplus(); }

  std::unique_ptr<NativeWindow> NewWindow(const WindowOptions& options) override;
  Rect WorkArea() const override {
    RECT r{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
    return FromRECT(r);
  }
  std::optional<std::wstring> ClipboardText() override;
  void SetClipboardText(std::wstring_view text) override;

  // Registers the class once per process; false when Windows refuses it.
  bool EnsureClass(const std::wstring& name);

 protected:
  // Drains every queued message; WM_QUIT is only recorded, and the loop keeps dispatching whatever
  // follows it.
  void FetchEvents() override {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        m_quit = true;
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  bool Block(std::optional<std::chrono::steady_clock::time_point> deadline) override {
    // After WM_QUIT it never waits again and reports false.
    if (m_quit) return false;
    DWORD timeout = INFINITE;
    if (deadline) {
      // Rounds the time left up to whole milliseconds, so a deadline 0.2 ms away waits 1 ms
      // instead of 0. A past deadline gives 0, and the upper bound stays below INFINITE so a far
      // deadline never becomes an endless wait.
      auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now()).count();
      timeout = static_cast<DWORD>(std::clamp<long long>(left, 0, INFINITE - 1));
    }
    // Ends on the wake event, on input already queued (MWMO_INPUTAVAILABLE counts messages seen
    // but not yet removed), or on timeout; the result is not examined.
    MsgWaitForMultipleObjectsEx(1, &m_wake, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    return true;
  }
  void Interrupt() override { SetEvent(m_wake); }

 private:
  HANDLE m_wake;  // set by Interrupt() from any thread
  bool m_quit = false;
  std::set<std::wstring> m_classes;
};

class Win32Window final : public NativeWindow {
 public:
  Win32Window(Win32System& system, const WindowOptions& o);
  ~Win32Window() override;
  // Construction can stop part way; only a window with both a handle and a back buffer counts.
  bool valid() const { return m_hwnd && m_canvas; }
  HWND hwnd() const { return m_hwnd; }
  // Called from WindowProc at WM_NCCREATE, so m_hwnd is set for the messages sent before
  // CreateWindowExW returns.
  void Attach(HWND hwnd) { m_hwnd = hwnd; }

  void SetHandler(std::function<void(const Event&)> handler) override {
    m_system.SetHandler(m_id, std::move(handler));
  }
  void Show(bool activate) override {
    ShowWindow(m_hwnd, activate ? SW_SHOW : SW_SHOWNA);
    if (activate) SetForegroundWindow(m_hwnd);
    Repaintable();
  }
  void Hide() override {
    ShowWindow(m_hwnd, SW_HIDE);
    Repaintable();
  }
  void Minimize() override {
    ShowWindow(m_hwnd, SW_MINIMIZE);
    Repaintable();
  }
  void Restore() override {
    ShowWindow(m_hwnd, IsIconic(m_hwnd) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(m_hwnd);
    Repaintable();
  }
  void Move(int x, int y) override {
    SetWindowPos(m_hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void Resize(int width, int height) override;
  void CenterOnOwner() override;
  void SetTitle(std::wstring_view title) override { SetWindowTextW(m_hwnd, std::wstring(title).c_str()); }
  void SetIcon(const Image& icon) override;
  void SetCursor(Cursor cursor) override;
  void SetEnabled(bool enabled) override {
    EnableWindow(m_hwnd, enabled);
    m_system.SetEnabled(m_id, enabled);
  }
  Rect Frame() const override {
    RECT r{};
    GetWindowRect(m_hwnd, &r);
    return FromRECT(r);
  }
  bool IsVisible() const override { return IsWindowVisible(m_hwnd); }
  bool IsMinimized() const override { return IsIconic(m_hwnd); }
  bool IsEnabled() const override { return IsWindowEnabled(m_hwnd); }
  void BeginMove() override {
    // The system's own move loop, as a drag of a title bar would start it.
    ReleaseCapture();
    SendMessageW(m_hwnd, WM_NCLBUTTONDOWN, HTCAPTION, 0);
  }
  void Invalidate(const Rect& area) override {
    // Clips the dirty rectangle to the back buffer: {-10, 5, 900, 50} on an 800-wide canvas
    // becomes {0, 5, 800, 50}.
    Rect clipped{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, m_canvas->Width()),
                 std::min(area.bottom, m_canvas->Height())};
    m_system.AddDirty(m_id, clipped);
  }
  Canvas& BeginPaint(const Rect& area) override {
    // BeginPaint and EndPaint pair up: the clip pushed here is popped in EndPaint, and m_paintArea
    // tells EndPaint which part to copy.
    m_paintArea = area;
    m_canvas->PushClip(area);
    return *m_canvas;
  }
  void EndPaint() override {
    m_canvas->PopClip();
    // Copies the painted area straight to the window's device context rather than waiting for
    // WM_PAINT.
    if (HDC dc = GetDC(m_hwnd)) {
      Blit(dc, m_paintArea);
      ReleaseDC(m_hwnd, dc);
    }
  }
  Image Snapshot() const override { return m_canvas->Snapshot(); }
  void Inject(const Event& event) override { m_system.Post(m_id, event); }

  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  void Repaintable() {
    // Visible and not minimised means paintable; a window that becomes paintable gets its whole
    // canvas marked dirty.
    const bool paintable = IsWindowVisible(m_hwnd) && !IsIconic(m_hwnd);
    m_system.SetPaintable(m_id, paintable);
    if (paintable) Invalidate({0, 0, m_canvas->Width(), m_canvas->Height()});
  }
  void Post(EventType type) {
    Event e;
    e.type = type;
    m_system.Post(m_id, e);
  }
  void Mouse(EventType type, MouseButton button, LPARAM lParam) {
    Event e;
    e.type = type;
    e.button = button;
    e.pos = ClientPoint(lParam);
    e.modifiers = Modifiers();
    m_system.Post(m_id, e);
  }
  void Blit(HDC dc, const Rect& area);

  Win32System& m_system;
  HWND m_owner = nullptr;
  HWND m_hwnd = nullptr;
  std::unique_ptr<GdiplusCanvas> m_canvas;
  int m_id = 0;
  Rect m_paintArea;
  HCURSOR m_cursor = LoadCursorW(nullptr, IDC_ARROW);
  HICON m_icon = nullptr;
  bool m_created = false;
  bool m_tracking = false;  // asked for WM_MOUSELEAVE
  // A high surrogate held back until the next WM_CHAR brings its pair.
  wchar_t m_highSurrogate = 0;
};

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Messages before WM_NCCREATE find no pointer and go to DefWindowProcW; from WM_NCCREATE on, the
  // Win32Window passed as the creation parameter sits in the user data and handles them.
  if (msg == WM_NCCREATE)
    SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
  auto* window = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (window && msg == WM_NCCREATE) window->Attach(hwnd);  // creation messages come before CreateWindowExW returns
  return window ? window->Handle(msg, wParam, lParam) : DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool Win32System::EnsureClass(const std::wstring& name) {
  // Names already registered by this system are skipped; ERROR_CLASS_ALREADY_EXISTS also counts as
  // success, so a class registered before is reused.
  if (m_classes.count(name)) return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  // CS_DBLCLKS makes Windows send the button double-click messages that Handle turns into
  // MouseDoubleClick.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = name.c_str();
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  m_classes.insert(name);
  return true;
}

Win32Window::Win32Window(Win32System& system, const WindowOptions& o) : m_system(system) {
  const std::wstring cls = o.className.empty() ? std::wstring(kDefaultClass) : Win32ClassName(o.className);
  // Only an owner of this backend's own window type is used; any other owner is treated as none.
  auto* owner = dynamic_cast<Win32Window*>(o.owner);
  m_owner = owner ? owner->hwnd() : nullptr;
  // A width or height of zero or less becomes 1, for both the canvas and the window.
  m_canvas = std::make_unique<GdiplusCanvas>(std::max(o.width, 1), std::max(o.height, 1));
  // Stopping here leaves m_hwnd null and m_id 0, so valid() is false and the destructor touches
  // nothing in the system.
  if (!m_canvas->valid() || !m_system.EnsureClass(cls)) return;
  // m_id is the key under which this window's handler, dirty areas and events go to the system;
  // the callback given with it restores the window.
  m_id = m_system.AddWindow([this] { Restore(); });
  DWORD ex = 0;
  if (o.toolWindow) ex |= WS_EX_TOOLWINDOW;
  if (o.topmost) ex |= WS_EX_TOPMOST;
  // Frameless: the kit draws the caption; the system menu and minimise box keep the task bar's menu.
  m_hwnd = CreateWindowExW(ex, cls.c_str(), o.title.c_str(), WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, o.x, o.y,
                           std::max(o.width, 1), std::max(o.height, 1), m_owner, nullptr, GetModuleHandleW(nullptr),
                           this);
  // m_created is false throughout CreateWindowExW, so the WM_MOVE of the first placing posts no
  // Moved event.
  m_created = m_hwnd != nullptr;
}

Win32Window::~Win32Window() {
  if (m_hwnd) {
    // Messages of the destruction must not reach an object that is going.
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
    DestroyWindow(m_hwnd);
  }
  if (m_icon) DestroyIcon(m_icon);
  // m_id is 0 only when construction stopped before AddWindow.
  if (m_id) m_system.RemoveWindow(m_id);
}

void Win32Window::Resize(int width, int height) {
  // Non-positive sizes are ignored, and the new canvas replaces the old only once valid, so a
  // failed allocation leaves the window unchanged.
  if (width <= 0 || height <= 0) return;
  auto canvas = std::make_unique<GdiplusCanvas>(width, height);
  if (!canvas->valid()) return;
  m_canvas = std::move(canvas);
  SetWindowPos(m_hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The whole new canvas is marked dirty for the kit to redraw.
  Invalidate({0, 0, width, height});
}

void Win32Window::CenterOnOwner() {
  const Rect frame = Frame();
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  // The monitor of the owner when there is one, else of the window itself.
  GetMonitorInfoW(MonitorFromWindow(m_owner ? m_owner : m_hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
  const Rect work = FromRECT(monitor.rcWork);
  Rect around = work;
  // A hidden or minimised owner is no reference, so the window is centred on the work area
  // instead.
  if (m_owner && IsWindowVisible(m_owner) && !IsIconic(m_owner)) {
    RECT r{};
    GetWindowRect(m_owner, &r);
    around = FromRECT(r);
  }
  // E.g. owner {100, 100, 900, 700} and a 400x300 frame: x = 100 + (800 - 400) / 2 = 300, y = 100
  // + (600 - 300) / 2 = 250.
  int x = around.left + (around.Width() - frame.Width()) / 2;
  int y = around.top + (around.Height() - frame.Height()) / 2;
  // An owner near a screen edge must not push the window off the work area.
  x = std::max(work.left, std::min(x, work.right - frame.Width()));
  // With a frame larger than the work area the max comes last, so the top and left edges stay on
  // the work area.
  y = std::max(work.top, std::min(y, work.bottom - frame.Height()));
  Move(x, y);
}

void Win32Window::SetIcon(const Image& icon) {
  // Empty images and pixel buffers shorter than width times height are ignored.
  if (icon.width <= 0 || icon.height <= 0 ||
      icon.pixels.size() < static_cast<std::size_t>(icon.width) * icon.height)
    return;
  // Icons take straight alpha.
  std::vector<std::uint32_t> straight(icon.pixels);
  // The pixels are premultiplied; each channel is divided by alpha with rounding, e.g. alpha 128,
  // channel 64: (64 * 255 + 64) / 128 = 128, capped at 255. Alpha 0 and 255 need no change.
  for (std::uint32_t& p : straight) {
    const std::uint32_t a = p >> 24;
    if (a == 0 || a == 255) continue;
    auto channel = [&](int shift) { return std::min<std::uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a); };
    p = (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
  }
  HBITMAP color = CreateBitmap(icon.width, icon.height, 1, 32, straight.data());
  HBITMAP mask = CreateBitmap(icon.width, icon.height, 1, 1, nullptr);
  ICONINFO info{TRUE, 0, 0, mask, color};
  // CreateIconIndirect copies the bitmaps, so both are deleted whatever the outcome.
  HICON made = (color && mask) ? CreateIconIndirect(&info) : nullptr;
  if (color) DeleteObject(color);
  if (mask) DeleteObject(mask);
  if (!made) return;
  SendMessageW(m_hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(made));
  SendMessageW(m_hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(made));
  // The old icon is destroyed only after the window holds the new one.
  if (m_icon) DestroyIcon(m_icon);
  m_icon = made;
}

void Win32Window::SetCursor(Cursor cursor) {
  // Any cursor other than Hand, IBeam and Wait shows the arrow.
  const wchar_t* id = cursor == Cursor::Hand    ? IDC_HAND
                      : cursor == Cursor::IBeam ? IDC_IBEAM
                      : cursor == Cursor::Wait  ? IDC_WAIT
                                                : IDC_ARROW;
  m_cursor = LoadCursorW(nullptr, id);
  POINT p{};
  // Applied at once only when the pointer is over this window; otherwise WM_SETCURSOR sets
  // m_cursor when the pointer enters.
  if (GetCursorPos(&p) && WindowFromPoint(p) == m_hwnd) ::SetCursor(m_cursor);
}

void Win32Window::Blit(HDC dc, const Rect& area) {
  // Hands the whole back buffer to the device at the origin; the clip rectangle limits the drawn
  // pixels to area, and SaveDC/RestoreDC keep that clip from outliving the call.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = m_canvas->Width();
  info.bmiHeader.biHeight = -m_canvas->Height();  // rows top first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  SetDIBitsToDevice(dc, 0, 0, m_canvas->Width(), m_canvas->Height(), 0, 0, 0, m_canvas->Height(),
                    m_canvas->Pixels(), &info, DIB_RGB_COLORS);
  RestoreDC(dc, saved);
}

LRESULT Win32Window::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CLOSE:
      Post(EventType::Close);  // the kit decides; the window stays until destroyed
      return 0;
    case WM_ERASEBKGND:
      // The back buffer covers the whole client area, so background erasing is skipped.
      return 1;
    case WM_PAINT: {
      // What the system uncovered comes from the back buffer; the kit's own updates are Expose.
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(m_hwnd, &ps);
      Blit(dc, FromRECT(ps.rcPaint));
      ::EndPaint(m_hwnd, &ps);
      return 0;
    }
    case WM_MOUSEMOVE:
      // The leave request lasts for one WM_MOUSELEAVE; the first move after it asks again.
      if (!m_tracking) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hwnd, 0};
        m_tracking = TrackMouseEvent(&track);
      }
      Mouse(EventType::MouseMove, MouseButton::None, lParam);
      return 0;
    case WM_MOUSELEAVE:
      m_tracking = false;
      Post(EventType::MouseLeave);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
      const MouseButton b = (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK)   ? MouseButton::Left
                            : (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONDBLCLK) ? MouseButton::Right
                                                                                 : MouseButton::Middle;
      SetCapture(m_hwnd);  // the release arrives even outside the window
      // A double click replaces the second press: the press comes first, as on the other systems.
      Mouse(EventType::MouseDown, b, lParam);
      if (msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK)
        Mouse(EventType::MouseDoubleClick, b, lParam);
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      // Capture is released only when this window holds it.
      if (GetCapture() == m_hwnd) ReleaseCapture();
      Mouse(EventType::MouseUp,
            msg == WM_LBUTTONUP ? MouseButton::Left : msg == WM_RBUTTONUP ? MouseButton::Right : MouseButton::Middle,
            lParam);
      return 0;
    case WM_MOUSEWHEEL: {
      POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ScreenToClient(m_hwnd, &p);  // wheel positions come in screen coordinates
      Event e;
      e.type = EventType::MouseWheel;
      e.pos = {p.x, p.y};
      // The signed high word of wParam, in multiples of WHEEL_DELTA (120) per notch.
      e.wheel = static_cast<short>(HIWORD(wParam));
      e.modifiers = Modifiers();
      m_system.Post(m_id, e);
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      Event e;
      e.type = (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) ? EventType::KeyDown : EventType::KeyUp;
      // The virtual-key code is passed unchanged.
      e.key = static_cast<int>(wParam);
      e.modifiers = Modifiers();
      m_system.Post(m_id, e);
      // Alt+F4 and the system menu keys go on to the system.
      if (msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP) break;
      return 0;
    }
    case WM_CHAR: {
      const wchar_t c = static_cast<wchar_t>(wParam);
      if (c >= 0xD800 && c <= 0xDBFF) {  // the first half of a pair: wait for the second
        m_highSurrogate = c;
        return 0;
      }
      Event e;
      e.type = EventType::Text;
      // A low surrogate after a held high one yields the pair; a lone low surrogate is posted by
      // itself, and any other character drops a held high surrogate.
      if (c >= 0xDC00 && c <= 0xDFFF && m_highSurrogate) e.text += m_highSurrogate;
      m_highSurrogate = 0;
      // Control characters arrive as keys.
      if (c < 0x20 || c == 0x7F) return 0;
      e.text += c;
      m_system.Post(m_id, e);
      return 0;
    }
    case WM_ACTIVATE:
      // Activation is posted and also passed on to DefWindowProcW for its usual handling.
      Post(LOWORD(wParam) == WA_INACTIVE ? EventType::Deactivate : EventType::Activate);
      break;
    case WM_MOVE:
      if (m_created) Post(EventType::Moved);  // not the placing during creation
      return 0;
    case WM_SETCURSOR:
      // In the client area the window's chosen cursor wins; elsewhere the default handling
      // chooses.
      if (LOWORD(lParam) == HTCLIENT) {
        ::SetCursor(m_cursor);
        return TRUE;
      }
      break;
    default:
      if (msg == ActivationMessage()) {
        // Another instance asked: come back and say so even when the system kept the foreground.
        m_system.RequestActivation(m_id);
        Post(EventType::Activate);
        return 0;
      }
      break;
  }
  return DefWindowProcW(m_hwnd, msg, wParam, lParam);
}

std::unique_ptr<NativeWindow> Win32System::NewWindow(const WindowOptions& options) {
  auto window = std::make_unique<Win32Window>(*this, options);
  // A window that failed part way is destroyed here, and the caller gets null.
  if (!window->valid()) return nullptr;
  return window;
}

std::optional<std::wstring> Win32System::ClipboardText() {
  // nullopt when the clipboard cannot be opened or holds no Unicode text.
  if (!OpenClipboard(nullptr)) return std::nullopt;
  std::optional<std::wstring> text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = std::wstring(p);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

void Win32System::SetClipboardText(std::wstring_view text) {
  // Room for the text and a terminating zero: 5 characters take 12 bytes.
  HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  if (!data) return;
  if (auto* p = static_cast<wchar_t*>(GlobalLock(data))) {
    std::copy(text.begin(), text.end(), p);
    p[text.size()] = 0;
    GlobalUnlock(data);
  }
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    if (SetClipboardData(CF_UNICODETEXT, data)) data = nullptr;  // the system owns it now
    CloseClipboard();
  }
  // Freed here only when the clipboard did not take it.
  if (data) GlobalFree(data);
}

}  // namespace

std::unique_ptr<WindowSystem> OpenNativeWindowSystem() {
  auto system = std::make_unique<Win32System>();
  // Null when the wake event or GDI+ is unavailable.
  if (!system->valid()) return nullptr;
  return system;
}

}  // namespace platform
