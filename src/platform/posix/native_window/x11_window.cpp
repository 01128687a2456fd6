/*
 * Implements one frameless top-level X window for the window kit. The constructor creates the X
 * window and sets window-manager hints. It also pairs an off-screen ARGB image (m_back) with a
 * cairo surface on the window itself (m_screen). The kit paints into the image between BeginPaint
 * and EndPaint, and EndPaint and Expose copy areas of it to the screen. X11System passes each raw
 * event to Handle, which turns it into kit events posted to the system queue under m_id. Show,
 * Hide and Minimize keep the system's paintable flag in step with what is on screen.
 */
#include "platform/posix/native_window/x11_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>

#include "platform/posix/native_window/x11_names.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/posix/native_window/x11_system.h"
#include "platform/text.h"

namespace platform {
namespace {

// A second press of the same button is a double click when it comes within 500 ms of server time
// and within 4 pixels, on each axis, of the first.
constexpr unsigned kDoubleClickMs = 500;
constexpr int kDoubleClickSlop = 4;

// Letters of either case give 'A' to 'Z' and digits give '0' to '9'. F1 to F12 run on from
// key::kF1, and keypad navigation keys match the main ones. Anything else gives 0, which PostKey
// treats as no key event.
int VirtualKey(KeySym k) {
  if (k >= XK_a && k <= XK_z) return static_cast<int>('A' + (k - XK_a));
  if (k >= XK_A && k <= XK_Z) return static_cast<int>('A' + (k - XK_A));
  if (k >= XK_0 && k <= XK_9) return static_cast<int>('0' + (k - XK_0));
  if (k >= XK_F1 && k <= XK_F12) return static_cast<int>(key::kF1 + (k - XK_F1));
  switch (k) {
    case XK_BackSpace: return key::kBack;
    case XK_Tab: case XK_ISO_Left_Tab: return key::kTab;
    case XK_Return: case XK_KP_Enter: return key::kReturn;
    case XK_Shift_L: case XK_Shift_R: return key::kShift;
    case XK_Control_L: case XK_Control_R: return key::kControl;
    case XK_Alt_L: case XK_Alt_R: return key::kMenu;
    case XK_Escape: return key::kEscape;
    case XK_space: return key::kSpace;
    case XK_Prior: case XK_KP_Prior: return key::kPrior;
    case XK_Next: case XK_KP_Next: return key::kNext;
    case XK_End: case XK_KP_End: return key::kEnd;
    case XK_Home: case XK_KP_Home: return key::kHome;
    case XK_Left: case XK_KP_Left: return key::kLeft;
    case XK_Up: case XK_KP_Up: return key::kUp;
    case XK_Right: case XK_KP_Right: return key::kRight;
    case XK_Down: case XK_KP_Down: return key::kDown;
    case XK_Insert: case XK_KP_Insert: return key::kInsert;
    case XK_Delete: case XK_KP_Delete: return key::kDelete;
    default: return 0;
  }
}

// Mod1 is taken as Alt; all other modifier bits are dropped.
unsigned Modifiers(unsigned state) {
  return ((state & ShiftMask) ? modifier::kShift : 0) | ((state & ControlMask) ? modifier::kControl : 0) |
         ((state & Mod1Mask) ? modifier::kAlt : 0);
}

}  // namespace

// Width and height are raised to at least 1 because X rejects a zero-sized window. If the X window
// cannot be created, m_xid stays 0, valid() is false, and the destructor skips the X cleanup.
X11Window::X11Window(X11System& system, const WindowOptions& o)
    : m_system(system), m_display(system.display()), m_owner(o.owner),
      m_frame{o.x, o.y, o.x + std::max(o.width, 1), o.y + std::max(o.height, 1)} {
  const int screen = DefaultScreen(m_display);
  XSetWindowAttributes attrs{};
  attrs.background_pixmap = x11::kNone;  // no flash of a background colour before the first paint
  attrs.bit_gravity = NorthWestGravity;
  attrs.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | LeaveWindowMask |
                     KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask;
  m_xid = XCreateWindow(m_display, RootWindow(m_display, screen), m_frame.left, m_frame.top,
                        static_cast<unsigned>(m_frame.Width()), static_cast<unsigned>(m_frame.Height()), 0,
                        CopyFromParent, InputOutput, CopyFromParent, CWBackPixmap | CWBitGravity | CWEventMask,
                        &attrs);
  if (!m_xid) return;
  const X11Atoms& a = m_system.atoms();
  // Asks the window manager to send WM_DELETE_WINDOW instead of killing the client; Handle turns
  // that message into Close.
  XSetWMProtocols(m_display, m_xid, const_cast<Atom*>(&a.deleteWindow), 1);
  // No decorations: the skin draws the caption and the frame.
  long motif[5] = {2 /* decorations field valid */, 0, 0, 0, 0};
  XChangeProperty(m_display, m_xid, a.motifHints, a.motifHints, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(motif), 5);
  if (!o.className.empty()) {
    std::string name = WideToUtf8(o.className);
    // The class name serves as both the resource name and the resource class.
    XClassHint hint{name.data(), name.data()};
    XSetClassHint(m_display, m_xid, &hint);
  }
  XSizeHints size{};
  // Asks the manager to keep the position and size given at creation.
  size.flags = PPosition | PSize;
  XSetWMNormalHints(m_display, m_xid, &size);
  // Only an owner that is an X11Window gets the transient hint. Any owned window or tool window is
  // kept off the taskbar.
  if (auto* owner = dynamic_cast<X11Window*>(o.owner)) XSetTransientForHint(m_display, m_xid, owner->m_xid);
  if (o.owner || o.toolWindow) SetState(a.stateSkipTaskbar, true);
  if (o.topmost) SetState(a.stateAbove, true);
  SetTitle(o.title);
  // With no preedit or status area, the input method composes without drawing into this window.
  // Without an input method, m_ic stays null and keys go through XLookupString.
  if (XIM im = m_system.inputMethod())
    m_ic = XCreateIC(im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, m_xid,
                     XNFocusWindow, m_xid, nullptr);

  cairo_surface_t* back = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_frame.Width(), m_frame.Height());
  m_back = std::make_unique<CairoCanvas>(back);
  m_screen = cairo_xlib_surface_create(m_display, m_xid, DefaultVisual(m_display, screen), m_frame.Width(),
                                       m_frame.Height());
  m_system.Register(m_xid, this);
  // Restore is handed to the system as this window's callback. The class listener captures the
  // system and m_id by value rather than this.
  m_id = m_system.AddWindow([this] { Restore(); });
  if (!o.className.empty())
    m_listener = ListenWindowClass(o.className, [&system = m_system, id = m_id] { system.RequestActivation(id); });
}

X11Window::~X11Window() {
  // The listener goes first so no activation request names an id being removed. Unregistering
  // before XDestroyWindow keeps later events from reaching this object, and the flush sends the
  // destruction at once.
  m_listener.reset();
  if (m_id) m_system.RemoveWindow(m_id);
  if (m_screen) cairo_surface_destroy(m_screen);
  if (m_ic) XDestroyIC(m_ic);
  if (m_xid) {
    m_system.Unregister(m_xid);
    XDestroyWindow(m_display, m_xid);
    XFlush(m_display);
  }
}

void X11Window::SetHandler(std::function<void(const Event&)> handler) {
  m_system.SetHandler(m_id, std::move(handler));
}

void X11Window::SetState(Atom state, bool on) {
  // Before mapping the state is a property the window manager reads; afterwards a request to it.
  const X11Atoms& a = m_system.atoms();
  if (!m_visible) {
    std::vector<Atom> states;
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    // Reads up to 64 current states, removes this one and appends it again when on, so the list
    // never holds it twice.
    if (XGetWindowProperty(m_display, m_xid, a.netWmState, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success && data) {
      states.assign(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + count);
      XFree(data);
    }
    states.erase(std::remove(states.begin(), states.end(), state), states.end());
    if (on) states.push_back(state);
    XChangeProperty(m_display, m_xid, a.netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states.data()), static_cast<int>(states.size()));
    return;
  }
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = m_xid;
  e.xclient.message_type = a.netWmState;
  e.xclient.format = 32;
  // EWMH message: l[0] is 1 to add or 0 to remove, l[1] is the state, and l[3] = 1 marks a normal
  // application as the source. It is sent to the root with the substructure masks so the manager
  // receives it.
  e.xclient.data.l[0] = on ? 1 : 0;
  e.xclient.data.l[1] = static_cast<long>(state);
  e.xclient.data.l[3] = 1;
  XSendEvent(m_display, DefaultRootWindow(m_display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

void X11Window::UpdatePaintable() {
  // A window that becomes paintable gets a full repaint, since none of it is on screen yet.
  const bool paintable = m_visible && !m_minimized;
  m_system.SetPaintable(m_id, paintable);
  if (paintable) Invalidate({0, 0, m_frame.Width(), m_frame.Height()});
}

void X11Window::Show(bool activate) {
  // Taken before the flags change, so the paintable update and full repaint happen only on the
  // move from hidden or minimized to shown.
  const bool wasVisible = m_visible && !m_minimized;
  m_visible = true;
  m_minimized = false;
  // XMapRaised also raises the window. Activate is posted at once rather than waiting for FocusIn.
  if (activate) XMapRaised(m_display, m_xid);
  else XMapWindow(m_display, m_xid);
  XFlush(m_display);
  if (!wasVisible) UpdatePaintable();
  if (activate) Post(EventType::Activate);
}

void X11Window::Hide() {
  m_visible = false;
  XUnmapWindow(m_display, m_xid);
  XFlush(m_display);
  UpdatePaintable();
}

void X11Window::Minimize() {
  // m_visible stays true while minimized; only the paintable flag drops.
  m_minimized = true;
  XIconifyWindow(m_display, m_xid, DefaultScreen(m_display));
  XFlush(m_display);
  UpdatePaintable();
}

void X11Window::Restore() {
  Show(true);
  // Focus goes to a viewable window only; errors from a window not yet mapped are ignored.
  XSetInputFocus(m_display, m_xid, RevertToParent, CurrentTime);
  XFlush(m_display);
}

void X11Window::Move(int x, int y) {
  // Moving to the same position does nothing and posts no Moved; the size is kept.
  if (x == m_frame.left && y == m_frame.top) return;
  m_frame = {x, y, x + m_frame.Width(), y + m_frame.Height()};
  XMoveWindow(m_display, m_xid, x, y);
  XFlush(m_display);
  Post(EventType::Moved);
}

void X11Window::Resize(int width, int height) {
  if (width <= 0 || height <= 0 || (width == m_frame.Width() && height == m_frame.Height())) return;
  // The new buffer is made first, so a failed allocation leaves the size, the buffer and its
  // pixels untouched.
  cairo_surface_t* back = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(back) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(back);
    return;
  }
  m_back = std::make_unique<CairoCanvas>(back);
  m_frame.right = m_frame.left + width;
  m_frame.bottom = m_frame.top + height;
  XResizeWindow(m_display, m_xid, static_cast<unsigned>(width), static_cast<unsigned>(height));
  cairo_xlib_surface_set_size(m_screen, width, height);
  // The new buffer is blank, so until it is painted Expose asks for a repaint instead of copying
  // it.
  m_painted = false;
  Invalidate({0, 0, width, height});
}

void X11Window::CenterOnOwner() {
  // Centres on the owner's frame unless there is no owner or it is minimized, otherwise on the
  // work area. For example, an owner at {100, 100, 900, 700} and a 400x300 window give Move(300,
  // 250).
  Rect around = (m_owner && !m_owner->IsMinimized()) ? m_owner->Frame() : m_system.WorkArea();
  Move(around.left + (around.Width() - m_frame.Width()) / 2, around.top + (around.Height() - m_frame.Height()) / 2);
}

void X11Window::SetTitle(std::wstring_view title) {
  const std::string utf8 = WideToUtf8(title);
  const X11Atoms& a = m_system.atoms();
  // _NET_WM_NAME carries the UTF-8 title. XStoreName also sets WM_NAME for managers that read only
  // that.
  XChangeProperty(m_display, m_xid, a.netWmName, a.utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
  XStoreName(m_display, m_xid, utf8.c_str());
}

void X11Window::SetIcon(const Image& icon) {
  // Ignored unless both sizes are positive and at least width times height pixels are given.
  if (icon.width <= 0 || icon.height <= 0 || icon.pixels.size() < std::size_t(icon.width) * icon.height) return;
  // Width, height, then straight-alpha ARGB pixels, one per long as the property format asks.
  std::vector<unsigned long> data{static_cast<unsigned long>(icon.width), static_cast<unsigned long>(icon.height)};
  for (std::uint32_t p : icon.pixels) {
    const std::uint32_t a = p >> 24;
    // Divides each colour by alpha with rounding and caps it at 255; zero alpha gives 0. For
    // example, alpha 128 and a channel of 64 give (16320 + 64) / 128 = 128.
    auto straight = [a](std::uint32_t c) { return a ? std::min<std::uint32_t>(255, (c * 255 + a / 2) / a) : 0; };
    data.push_back((a << 24) | (straight((p >> 16) & 0xFF) << 16) | (straight((p >> 8) & 0xFF) << 8) |
                   straight(p & 0xFF));
  }
  XChangeProperty(m_display, m_xid, m_system.atoms().netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(data.data()), static_cast<int>(data.size()));
  XFlush(m_display);
}

void X11Window::SetCursor(Cursor cursor) {
  // Any other cursor value shows the arrow.
  unsigned shape = XC_left_ptr;
  if (cursor == Cursor::Hand) shape = XC_hand2;
  else if (cursor == Cursor::IBeam) shape = XC_xterm;
  else if (cursor == Cursor::Wait) shape = XC_watch;
  ::Cursor c = XCreateFontCursor(m_display, shape);
  XDefineCursor(m_display, m_xid, c);
  XFreeCursor(m_display, c);  // the window keeps its own reference
  XFlush(m_display);
}

void X11Window::SetEnabled(bool enabled) {
  m_enabled = enabled;
  m_system.SetEnabled(m_id, enabled);
}

void X11Window::BeginMove() {
  // The window follows the pointer until the button goes up: the same with or without a window
  // manager (Xvfb has none).
  ::Window root, child;
  int rx, ry, wx, wy;
  unsigned mask;
  // No drag starts when the pointer is not on this window's screen. Otherwise MotionNotify moves
  // the window from these two points until Button1 goes up.
  if (!XQueryPointer(m_display, m_xid, &root, &child, &rx, &ry, &wx, &wy, &mask)) return;
  m_moving = true;
  m_moveFrom = {rx, ry};
  m_frameFrom = {m_frame.left, m_frame.top};
}

void X11Window::Invalidate(const Rect& area) {
  // Clips to the client area. For example, {-5, 10, 2000, 50} on an 800x600 window gives {0, 10,
  // 800, 50}.
  Rect clipped{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, m_frame.Width()),
               std::min(area.bottom, m_frame.Height())};
  m_system.AddDirty(m_id, clipped);
}

Canvas& X11Window::BeginPaint(const Rect& area) {
  // EndPaint pops the clip pushed here; an EndPaint with no BeginPaint before it does nothing.
  m_painting = area;
  m_back->PushClip(area);
  return *m_back;
}

void X11Window::EndPaint() {
  if (!m_painting) return;
  m_back->PopClip();
  // From now on Expose can be served from the back buffer.
  m_painted = true;
  CopyToScreen(*m_painting);
  m_painting.reset();
}

void X11Window::CopyToScreen(const Rect& area) {
  // Pushes pending drawing into the image before it is read.
  cairo_surface_flush(m_back->surface());
  cairo_t* cr = cairo_create(m_screen);
  // SOURCE replaces the screen pixels, alpha included, instead of blending over them.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, m_back->surface(), 0, 0);
  cairo_rectangle(cr, area.left, area.top, area.Width(), area.Height());
  cairo_fill(cr);
  cairo_destroy(cr);
  // Both flushes send the copy now rather than at the next pass of the loop.
  cairo_surface_flush(m_screen);
  XFlush(m_display);
}

void X11Window::Inject(const Event& event) { m_system.Post(m_id, event); }

void X11Window::Post(EventType type) {
  Event e;
  e.type = type;
  m_system.Post(m_id, e);
}

void X11Window::PostMouse(EventType type, int x, int y, unsigned state, MouseButton button, int wheel) {
  Event e;
  e.type = type;
  e.pos = {x, y};
  e.button = button;
  e.wheel = wheel;
  e.modifiers = Modifiers(state);
  m_system.Post(m_id, e);
}

void X11Window::PostKey(XKeyEvent& xkey, bool down) {
  char buffer[64];
  KeySym sym = NoSymbol;
  Status status = 0;
  int n = 0;
  // Input-method lookup runs only on press. One byte of the buffer is held back, and text too long
  // for it is dropped.
  if (down && m_ic) {
    n = Xutf8LookupString(m_ic, &xkey, buffer, sizeof buffer - 1, &sym, &status);
    if (status == XBufferOverflow) n = 0;
  } else {
    n = XLookupString(&xkey, buffer, sizeof buffer - 1, &sym, nullptr);
    // A release still looks up the keysym for KeyUp but never yields text.
    if (!down) n = 0;
  }
  Event e;
  e.type = down ? EventType::KeyDown : EventType::KeyUp;
  e.key = VirtualKey(sym);
  e.modifiers = Modifiers(xkey.state);
  // Keys that VirtualKey does not know post no key event, though they may still produce text.
  if (e.key) m_system.Post(m_id, e);
  // Typed characters only: control characters and Ctrl/Alt chords are keys, not text.
  if (n > 0 && !(xkey.state & (ControlMask | Mod1Mask))) {
    std::wstring text = Utf8ToWide(std::string_view(buffer, static_cast<std::size_t>(n)));
    // For example, Return yields a carriage return, which is removed here, so only KeyDown is
    // posted.
    text.erase(std::remove_if(text.begin(), text.end(), [](wchar_t c) { return c < 0x20 || c == 0x7F; }), text.end());
    if (!text.empty()) {
      Event t;
      t.type = EventType::Text;
      t.text = std::move(text);
      t.modifiers = e.modifiers;
      m_system.Post(m_id, t);
    }
  }
}

void X11Window::Handle(XEvent& e) {
  switch (e.type) {
    case x11::kExpose:
      // The back buffer already holds the pixels: copy them back without asking the kit.
      if (m_painted) CopyToScreen({e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width,
                                   e.xexpose.y + e.xexpose.height});
      else Invalidate({0, 0, m_frame.Width(), m_frame.Height()});
      break;
    case ButtonPress: {
      const unsigned b = e.xbutton.button;
      // Buttons 4 and 5 are the wheel: a notch up is +120 and a notch down is -120. They get no
      // MouseUp.
      if (b == Button4 || b == Button5) {
        PostMouse(EventType::MouseWheel, e.xbutton.x, e.xbutton.y, e.xbutton.state, MouseButton::None,
                  b == Button4 ? 120 : -120);
        break;
      }
      // Button 2 and any button above 5 count as Middle.
      const MouseButton button = b == Button1 ? MouseButton::Left : b == Button3 ? MouseButton::Right
                                                                                : MouseButton::Middle;
      PostMouse(EventType::MouseDown, e.xbutton.x, e.xbutton.y, e.xbutton.state, button);
      // Times are unsigned milliseconds. Resetting m_lastPress to 0 after a double click makes a
      // third quick press start a new pair rather than another double click.
      const bool twice = b == m_lastButton && e.xbutton.time - m_lastPress <= kDoubleClickMs &&
                         std::abs(e.xbutton.x - m_lastPos.x) <= kDoubleClickSlop &&
                         std::abs(e.xbutton.y - m_lastPos.y) <= kDoubleClickSlop;
      if (twice) PostMouse(EventType::MouseDoubleClick, e.xbutton.x, e.xbutton.y, e.xbutton.state, button);
      m_lastPress = twice ? 0 : e.xbutton.time;
      m_lastButton = b;
      m_lastPos = {e.xbutton.x, e.xbutton.y};
      break;
    }
    case ButtonRelease: {
      const unsigned b = e.xbutton.button;
      if (b == Button4 || b == Button5) break;
      // Releasing Button1 ends a drag started by BeginMove.
      if (b == Button1) m_moving = false;
      const MouseButton button = b == Button1 ? MouseButton::Left : b == Button3 ? MouseButton::Right
                                                                                : MouseButton::Middle;
      PostMouse(EventType::MouseUp, e.xbutton.x, e.xbutton.y, e.xbutton.state, button);
      break;
    }
    case MotionNotify:
      if (m_moving) {
        // The frame at the start plus the pointer's travel on the root. A drag from pointer (500,
        // 300) with the frame at (100, 100) to pointer (520, 290) moves the window to (120, 90).
        // No MouseMove is posted while dragging.
        Move(m_frameFrom.x + e.xmotion.x_root - m_moveFrom.x, m_frameFrom.y + e.xmotion.y_root - m_moveFrom.y);
        break;
      }
      PostMouse(EventType::MouseMove, e.xmotion.x, e.xmotion.y, e.xmotion.state, MouseButton::None);
      break;
    case LeaveNotify:
      // Crossings caused by grabs are not reported as leaving.
      if (e.xcrossing.mode == NotifyNormal) Post(EventType::MouseLeave);
      break;
    case KeyPress:
      PostKey(e.xkey, true);
      break;
    case KeyRelease:
      PostKey(e.xkey, false);
      break;
    case FocusIn:
      // The input context follows focus in every mode, but Activate and Deactivate are posted only
      // for normal focus changes, not those from grabs.
      if (m_ic) XSetICFocus(m_ic);
      if (e.xfocus.mode == NotifyNormal) Post(EventType::Activate);
      break;
    case FocusOut:
      if (m_ic) XUnsetICFocus(m_ic);
      if (e.xfocus.mode == NotifyNormal) Post(EventType::Deactivate);
      break;
    case ConfigureNotify:
      // Only a window manager's synthetic notice holds screen coordinates (a real one is
      // relative to the manager's frame); with no manager only our own moves move the window.
      if (e.xconfigure.send_event && !m_moving &&
          (e.xconfigure.x != m_frame.left || e.xconfigure.y != m_frame.top)) {
        // Only the position is taken; the size stays as this window last set it.
        m_frame = {e.xconfigure.x, e.xconfigure.y, e.xconfigure.x + m_frame.Width(), e.xconfigure.y + m_frame.Height()};
        Post(EventType::Moved);
      }
      break;
    case ClientMessage:
      // The first data word is compared with WM_DELETE_WINDOW, the only protocol registered.
      if (static_cast<Atom>(e.xclient.data.l[0]) == m_system.atoms().deleteWindow) Post(EventType::Close);
      break;
    default:
      break;
  }
}

}  // namespace platform
