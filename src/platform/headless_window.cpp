// Windows with no display: each draws into an image, events come from Inject() and from other
// processes' activation requests.
#include <condition_variable>

#include "platform/queued_window_system.h"
#include "platform/window_backend.h"

namespace platform {
namespace {

// The fixed screen that windows centre on when they have no usable owner; it is also the work area
// the system reports.
constexpr Rect kScreen{0, 0, 1920, 1080};

// Only supplies the waiting for the queued window system. Nothing arrives from a display, so
// FetchEvents reads nothing and Block just sleeps until Interrupt or the deadline.
class HeadlessSystem final : public QueuedWindowSystem {
 public:
  std::unique_ptr<NativeWindow> NewWindow(const WindowOptions& options) override;
  Rect WorkArea() const override { return kScreen; }
  // The clipboard lives only in this object: empty until SetClipboardText is first called.
  std::optional<std::wstring> ClipboardText() override { return m_clipboard; }
  void SetClipboardText(std::wstring_view text) override { m_clipboard = std::wstring(text); }

 protected:
  void FetchEvents() override {}
  // The predicate guards against spurious wake-ups. Clearing the flag under the lock means one
  // Interrupt ends exactly one Block, and an Interrupt that came before Block makes it return at
  // once. It returns true after a timeout too.
  bool Block(std::optional<std::chrono::steady_clock::time_point> deadline) override {
    std::unique_lock<std::mutex> lock(m_lock);
    auto ready = [this] { return m_interrupted; };
    if (deadline) m_cv.wait_until(lock, *deadline, ready);
    else m_cv.wait(lock, ready);
    m_interrupted = false;
    return true;
  }
  // Any thread may call this: the flag is set under the lock, and waiters are notified after the
  // lock is released.
  void Interrupt() override {
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_interrupted = true;
    }
    m_cv.notify_all();
  }

 private:
  // Interrupt() comes from any thread; the flag and the condition share m_lock.
  std::mutex m_lock;
  std::condition_variable m_cv;
  bool m_interrupted = false;
  std::optional<std::wstring> m_clipboard;
};

class HeadlessWindow final : public NativeWindow {
 public:
  // Width and height are raised to at least 1 for the canvas only, so a zero-sized request still
  // gets one; the frame keeps the requested size. valid() is false when the canvas could not be
  // made.
  HeadlessWindow(HeadlessSystem& system, const WindowOptions& o)
      : m_system(system),
        m_owner(o.owner),
        m_frame{o.x, o.y, o.x + o.width, o.y + o.height},
        m_title(o.title),
        m_canvas(CreateImageCanvas(std::max(o.width, 1), std::max(o.height, 1))) {
    // Registers with the system and hands it a callback that restores this window.
    m_id = m_system.AddWindow([this] { Restore(); });
    if (!o.className.empty())
      m_listener = ListenWindowClass(o.className, [&system, id = m_id] { system.RequestActivation(id); });
  }
  ~HeadlessWindow() override {
    m_listener.reset();  // joins the listener's thread before the slot goes
    m_system.RemoveWindow(m_id);
  }
  bool valid() const { return m_canvas != nullptr; }

  void SetHandler(std::function<void(const Event&)> handler) override {
    m_system.SetHandler(m_id, std::move(handler));
  }
  // Showing also un-minimises. An activating show queues an Activate event through the same path
  // as real input.
  void Show(bool activate) override {
    m_visible = true;
    m_minimized = false;
    Repaintable();
    if (activate) PostSimple(EventType::Activate);
  }
  void Hide() override {
    m_visible = false;
    Repaintable();
  }
  void Minimize() override {
    m_minimized = true;
    Repaintable();
  }
  // Restoring always activates, because it goes through Show(true).
  void Restore() override {
    Show(true);
  }
  void Move(int x, int y) override {
    // Keeps the size, changes only the position, and reports the move as a Moved event.
    m_frame = {x, y, x + m_frame.Width(), y + m_frame.Height()};
    PostSimple(EventType::Moved);
  }
  // A non-positive size, or a canvas that cannot be made, leaves both the frame and the old canvas
  // unchanged. The new canvas starts blank, so the whole window is invalidated. No Moved event is
  // sent.
  void Resize(int width, int height) override {
    if (width <= 0 || height <= 0) return;
    auto canvas = CreateImageCanvas(width, height);
    if (!canvas) return;
    m_canvas = std::move(canvas);
    m_frame.right = m_frame.left + width;
    m_frame.bottom = m_frame.top + height;
    Invalidate({0, 0, width, height});
  }
  void CenterOnOwner() override {
    // For example, with no owner, a 400 x 300 window on the 1920 x 1080 screen moves to (760,
    // 390).
    Rect around = (m_owner && !m_owner->IsMinimized()) ? m_owner->Frame() : kScreen;
    Move(around.left + (around.Width() - m_frame.Width()) / 2, around.top + (around.Height() - m_frame.Height()) / 2);
  }
  void SetTitle(std::wstring_view title) override { m_title = title; }
  void SetIcon(const Image&) override {}
  void SetCursor(Cursor) override {}
  void SetEnabled(bool enabled) override {
    m_enabled = enabled;
    m_system.SetEnabled(m_id, enabled);
  }
  Rect Frame() const override { return m_frame; }
  bool IsVisible() const override { return m_visible; }
  bool IsMinimized() const override { return m_minimized; }
  bool IsEnabled() const override { return m_enabled; }
  void BeginMove() override {}  // no pointer to follow
  // Clips to window coordinates: {-10, -10, 50, 50} on a 100 x 100 window becomes {0, 0, 50, 50}.
  void Invalidate(const Rect& area) override {
    Rect clipped{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, m_frame.Width()),
                 std::min(area.bottom, m_frame.Height())};
    m_system.AddDirty(m_id, clipped);
  }
  // Each call pushes a clip on the canvas, so it must be paired with EndPaint.
  Canvas& BeginPaint(const Rect& area) override {
    m_canvas->PushClip(area);
    return *m_canvas;
  }
  void EndPaint() override { m_canvas->PopClip(); }
  Image Snapshot() const override { return m_canvas->Snapshot(); }
  void Inject(const Event& event) override { m_system.Post(m_id, event); }

 private:
  // The window is paintable only while visible and not minimised; only then is the whole window
  // marked dirty.
  void Repaintable() {
    m_system.SetPaintable(m_id, m_visible && !m_minimized);
    if (m_visible && !m_minimized) Invalidate({0, 0, m_frame.Width(), m_frame.Height()});
  }
  void PostSimple(EventType type) {
    Event e;
    e.type = type;
    m_system.Post(m_id, e);
  }

  HeadlessSystem& m_system;
  NativeWindow* m_owner;
  Rect m_frame;
  std::wstring m_title;
  std::unique_ptr<Canvas> m_canvas;
  std::unique_ptr<ClassListener> m_listener;
  int m_id = 0;
  bool m_visible = false, m_minimized = false, m_enabled = true;
};

// Returns null when the window's canvas could not be created.
std::unique_ptr<NativeWindow> HeadlessSystem::NewWindow(const WindowOptions& options) {
  auto w = std::make_unique<HeadlessWindow>(*this, options);
  if (!w->valid()) return nullptr;
  return w;
}

}  // namespace

std::unique_ptr<WindowSystem> OpenHeadlessWindowSystem() { return std::make_unique<HeadlessSystem>(); }

// Every backend other than Headless gets the native system.
std::unique_ptr<WindowSystem> OpenWindowSystem(WindowBackend backend) {
  return backend == WindowBackend::Headless ? OpenHeadlessWindowSystem() : OpenNativeWindowSystem();
}

}  // namespace platform
