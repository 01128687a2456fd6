// Top-level windows and their events: a real one per system and a headless one that renders to an
// image. A WindowSystem and its windows belong to the thread that opened it; only Wake() may be
// called from other threads.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/canvas.h"

namespace platform {

enum class EventType {
  MouseMove,
  MouseDown,
  MouseUp,
  MouseDoubleClick,  // follows the MouseDown of a second quick click at the same place
  MouseWheel,
  MouseLeave,  // the pointer left the window
  KeyDown,
  KeyUp,
  Text,      // typed characters, after the keyboard layout and input method
  Close,     // the user or the system asks to close; the window stays until destroyed
  Expose,    // area needs painting: call BeginPaint/EndPaint
  Activate,  // gained focus, or another instance asked this class to come to the front
  Deactivate,
  Moved,  // position changed (frame holds the new one)
};

enum class MouseButton { None, Left, Right, Middle };

// Key codes are the Windows virtual-key values on every system.
namespace key {
constexpr int kBack = 0x08;
constexpr int kTab = 0x09;
constexpr int kReturn = 0x0D;
constexpr int kShift = 0x10;
constexpr int kControl = 0x11;
constexpr int kMenu = 0x12;  // Alt
constexpr int kEscape = 0x1B;
constexpr int kSpace = 0x20;
constexpr int kPrior = 0x21;
constexpr int kNext = 0x22;
constexpr int kEnd = 0x23;
constexpr int kHome = 0x24;
constexpr int kLeft = 0x25;
constexpr int kUp = 0x26;
constexpr int kRight = 0x27;
constexpr int kDown = 0x28;
constexpr int kInsert = 0x2D;
constexpr int kDelete = 0x2E;
// '0'..'9' and 'A'..'Z' are their ASCII codes; F1..F12 are 0x70..0x7B.
constexpr int kF1 = 0x70;
}  // namespace key

namespace modifier {
constexpr unsigned kShift = 1;
constexpr unsigned kControl = 2;
constexpr unsigned kAlt = 4;
}  // namespace modifier

struct Event {
  EventType type = EventType::MouseMove;
  Point pos;                              // mouse events: window coordinates
  MouseButton button = MouseButton::None;
  int wheel = 0;                          // MouseWheel: +120 per notch away from the user
  int key = 0;                            // KeyDown/KeyUp: key:: code
  unsigned modifiers = 0;                 // modifier:: bits held
  std::wstring text;                      // Text: the characters
  Rect area;                              // Expose: the part to paint
};

enum class Cursor { Arrow, Hand, IBeam, Wait };

struct WindowOptions {
  std::wstring className;  // findable from other processes by this name when not empty
  std::wstring title;
  int width = 0, height = 0;
  int x = 0, y = 0;
  class NativeWindow* owner = nullptr;  // stays above its owner; no task bar entry of its own
  bool toolWindow = false;              // no task bar entry (pop-ups, drop lists)
  bool topmost = false;
};

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;

  // Receives every event of this window, on the window system's thread, from inside Wait().
  virtual void SetHandler(std::function<void(const Event&)> handler) = 0;

  virtual void Show(bool activate) = 0;
  virtual void Hide() = 0;
  virtual void Minimize() = 0;
  virtual void Restore() = 0;  // un-minimise, show and bring to the front
  virtual void Move(int x, int y) = 0;
  virtual void Resize(int width, int height) = 0;
  // Centres on the owner, or on the work area when there is none (or it is minimised).
  virtual void CenterOnOwner() = 0;
  virtual void SetTitle(std::wstring_view title) = 0;
  virtual void SetIcon(const Image& icon) = 0;
  virtual void SetCursor(Cursor cursor) = 0;
  virtual void SetEnabled(bool enabled) = 0;  // disabled windows get no mouse or key events

  virtual Rect Frame() const = 0;  // position on the screen and size
  virtual bool IsVisible() const = 0;
  virtual bool IsMinimized() const = 0;
  virtual bool IsEnabled() const = 0;

  // Starts a drag of the window by the pointer (the caption's mouse-down calls it).
  virtual void BeginMove() = 0;

  // Marks an area for painting; an Expose event with the union follows when no input is waiting.
  virtual void Invalidate(const Rect& area) = 0;
  // Drawing: a canvas over the whole window's back buffer, clipped to the area being painted.
  virtual Canvas& BeginPaint(const Rect& area) = 0;
  // Puts what was drawn since BeginPaint on the screen.
  virtual void EndPaint() = 0;
  // The window's pixels as last painted.
  virtual Image Snapshot() const = 0;

  // Queues an event as if the system had sent it (tests; the same path as real input).
  virtual void Inject(const Event& event) = 0;
};

enum class WindowBackend {
  Native,    // X11 or Win32
  Headless,  // image surfaces, no display
};

enum class WaitResult {
  Events,   // at least one event was delivered
  Timeout,  // the deadline passed
  Woken,    // Wake() was called
  Lost,     // the display connection is gone
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // Null when the window cannot be made.
  virtual std::unique_ptr<NativeWindow> NewWindow(const WindowOptions& options) = 0;

  // Delivers pending events to their windows' handlers; waits until at least one was delivered,
  // the deadline passed or Wake() was called. No deadline: wait as long as it takes.
  virtual WaitResult Wait(std::optional<std::chrono::steady_clock::time_point> deadline) = 0;
  // Ends a Wait() in progress or the next one; callable from any thread.
  virtual void Wake() = 0;

  virtual Rect WorkArea() const = 0;  // usable screen area (the headless screen is 1920 x 1080)

  virtual std::optional<std::wstring> ClipboardText() = 0;
  virtual void SetClipboardText(std::wstring_view text) = 0;
};

// Native: null when there is no display. Headless always works.
std::unique_ptr<WindowSystem> OpenWindowSystem(WindowBackend backend);

// A top-level window of that class in any process of this user: true when one exists.
bool FindWindowByClass(std::wstring_view className);
// Asks the window of that class in another process to restore itself and come to the front
// (it gets an Activate event); false when none answered.
bool ActivateWindowByClass(std::wstring_view className);

}  // namespace platform
