/*
 * Connects to the X display and interns the atoms the windows and the clipboard use. It also runs
 * the event side of the queued window system. FetchEvents drains the connection and hands each
 * event to the X11Window registered under its window id, while Block sleeps in poll on the
 * connection socket and on a wake pipe that Interrupt writes to. A hidden helper window owns the
 * clipboard, answers other clients' requests from the stored UTF-8 text, and receives text pasted
 * from other owners. Windows join with Register and must leave with Unregister before their X
 * window is destroyed.
 */
#include "platform/posix/native_window/x11_system.h"

#include <X11/Xatom.h>
#include <X11/Xlocale.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/posix/native_window/x11_names.h"

#include <cerrno>
#include <clocale>

#include "platform/posix/native_window/x11_window.h"
#include "platform/text.h"

namespace platform {
namespace {

// How long ClipboardText waits for another owner to answer before giving up with no text.
constexpr int kClipboardWaitMs = 1000;

// Xlib's default handler ends the process on any protocol error (a focus request to a window the
// server has not mapped yet, a property a window manager removed): report nothing and go on.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

// Returns null when no display opens or the wake pipe cannot be made, closing the display in the
// second case. The pipe is non-blocking, so Interrupt never stalls and the drain in Block stops
// once the pipe is empty.
std::unique_ptr<X11System> X11System::Open() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    XCloseDisplay(display);
    return nullptr;
  }
  XSetErrorHandler(IgnoreXError);
  return std::unique_ptr<X11System>(new X11System(display, wake[0], wake[1]));
}

X11System::X11System(Display* display, int wakeRead, int wakeWrite)
    : m_display(display), m_wakeRead(wakeRead), m_wakeWrite(wakeWrite) {
  // only_if_exists is False, so each atom is created on the server when missing and every field
  // holds a usable atom.
  auto atom = [this](const char* name) { return XInternAtom(m_display, name, False); };
  m_atoms.protocols = atom("WM_PROTOCOLS");
  m_atoms.deleteWindow = atom("WM_DELETE_WINDOW");
  m_atoms.motifHints = atom("_MOTIF_WM_HINTS");
  m_atoms.netWmName = atom("_NET_WM_NAME");
  m_atoms.utf8String = atom("UTF8_STRING");
  m_atoms.netWmIcon = atom("_NET_WM_ICON");
  m_atoms.netWmState = atom("_NET_WM_STATE");
  m_atoms.stateAbove = atom("_NET_WM_STATE_ABOVE");
  m_atoms.stateSkipTaskbar = atom("_NET_WM_STATE_SKIP_TASKBAR");
  m_atoms.netWorkArea = atom("_NET_WORKAREA");
  m_atoms.clipboard = atom("CLIPBOARD");
  m_atoms.targets = atom("TARGETS");
  m_atoms.clipboardProperty = atom("QM_CLIPBOARD");
  m_helper = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(m_display, m_helper, PropertyChangeMask);
  // Typed text through the input method of the user's locale when there is one.
  const char* ctype = std::setlocale(LC_CTYPE, nullptr);
  // An empty modifier string takes the input-method modifiers from the environment. m_im stays
  // null when the locale is unsupported or no input method opens, and windows then fall back to
  // plain key lookup.
  if (ctype && XSupportsLocale()) {
    XSetLocaleModifiers("");
    m_im = XOpenIM(m_display, nullptr, nullptr, nullptr);
  }
}

X11System::~X11System() {
  if (m_im) XCloseIM(m_im);
  XDestroyWindow(m_display, m_helper);
  XCloseDisplay(m_display);
  ::close(m_wakeRead);
  ::close(m_wakeWrite);
}

// A window whose X window or back buffer could not be made is destroyed here, and the caller gets
// null.
std::unique_ptr<NativeWindow> X11System::NewWindow(const WindowOptions& options) {
  auto w = std::make_unique<X11Window>(*this, options);
  if (!w->valid()) return nullptr;
  return w;
}

// Starts from the whole default screen and narrows it to the first four _NET_WORKAREA values (x,
// y, width, height), turned into left, top, right, bottom. For example 0, 30, 1920, 1050 gives {0,
// 30, 1920, 1080}. A missing property, a short or wrong-format reply, or a zero size keeps the
// screen size.
Rect X11System::WorkArea() const {
  const int screen = DefaultScreen(m_display);
  Rect area{0, 0, DisplayWidth(m_display, screen), DisplayHeight(m_display, screen)};
  Atom type;
  int format;
  unsigned long count = 0, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), m_atoms.netWorkArea, 0, 4, False, XA_CARDINAL,
                         &type, &format, &count, &after, &data) == Success && data) {
    if (count >= 4 && format == 32) {
      const long* v = reinterpret_cast<const long*>(data);
      if (v[2] > 0 && v[3] > 0) area = {int(v[0]), int(v[1]), int(v[0] + v[2]), int(v[1] + v[3])};
    }
    XFree(data);
  }
  return area;
}

void X11System::SetClipboardText(std::wstring_view text) {
  m_clipboard = WideToUtf8(text);
  XSetSelectionOwner(m_display, m_atoms.clipboard, m_helper, CurrentTime);
  // Ownership is read back because the claim can fail without an error, and AnswerSelectionRequest
  // serves text only while this is true.
  m_ownsClipboard = XGetSelectionOwner(m_display, m_atoms.clipboard) == m_helper;
  XFlush(m_display);
}

std::optional<std::wstring> X11System::ClipboardText() {
  const ::Window owner = XGetSelectionOwner(m_display, m_atoms.clipboard);
  if (owner == x11::kNone) return std::nullopt;
  // Own text is returned directly: the server round trip would need this same thread to answer its
  // own request while it waits below.
  if (owner == m_helper) return Utf8ToWide(m_clipboard);
  XConvertSelection(m_display, m_atoms.clipboard, m_atoms.utf8String, m_atoms.clipboardProperty, m_helper,
                    CurrentTime);
  XFlush(m_display);
  // Other events stay queued for the loop; only the answer is taken here.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kClipboardWaitMs);
  XEvent e;
  // Each pass recomputes the milliseconds left and polls the socket for at most that long, so the
  // whole wait stays near one second.
  while (!XCheckTypedWindowEvent(m_display, m_helper, SelectionNotify, &e)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{ConnectionNumber(m_display), POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(left.count()));
  }
  if (e.xselection.property == static_cast<Atom>(x11::kNone)) return std::nullopt;
  Atom type;
  int format;
  unsigned long count = 0, after;
  unsigned char* data = nullptr;
  std::optional<std::wstring> text;
  // Reads up to 1 << 20 units and deletes the property as it reads, so the next paste starts
  // clean. Only 8-bit data is decoded as UTF-8; other formats give no text.
  if (XGetWindowProperty(m_display, m_helper, m_atoms.clipboardProperty, 0, 1 << 20, True, AnyPropertyType, &type,
                         &format, &count, &after, &data) == Success && data) {
    if (format == 8) text = Utf8ToWide(std::string_view(reinterpret_cast<char*>(data), count));
    XFree(data);
  }
  return text;
}

void X11System::AnswerSelectionRequest(const XSelectionRequestEvent& r) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = r.requestor;
  reply.xselection.selection = r.selection;
  reply.xselection.target = r.target;
  reply.xselection.time = r.time;
  reply.xselection.property = x11::kNone;
  // A requestor that names no property gets the data in a property named after the target.
  const Atom property = r.property != static_cast<Atom>(x11::kNone) ? r.property : r.target;
  if (m_ownsClipboard && r.target == m_atoms.targets) {
    Atom offered[] = {m_atoms.targets, m_atoms.utf8String, XA_STRING};
    XChangeProperty(m_display, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(offered), 3);
    reply.xselection.property = property;
  } else if (m_ownsClipboard && (r.target == m_atoms.utf8String || r.target == XA_STRING)) {
    XChangeProperty(m_display, r.requestor, property, r.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(m_clipboard.data()), static_cast<int>(m_clipboard.size()));
    reply.xselection.property = property;
  }
  // With an empty event mask the notice goes to the client that created the requestor window. It
  // is sent on the next flush, which Block does before sleeping.
  XSendEvent(m_display, r.requestor, False, 0, &reply);
}

void X11System::FetchEvents() {
  while (XPending(m_display) > 0) {
    XEvent e;
    XNextEvent(m_display, &e);
    if (XFilterEvent(&e, x11::kNone)) continue;  // taken by the input method
    if (e.type == SelectionRequest) {
      AnswerSelectionRequest(e.xselectionrequest);
      continue;
    }
    if (e.type == SelectionClear) {
      m_ownsClipboard = false;
      continue;
    }
    // Events for unregistered windows, such as the helper's property changes, are dropped.
    auto it = m_windows.find(e.xany.window);
    if (it != m_windows.end()) it->second->Handle(e);
  }
}

bool X11System::Block(std::optional<std::chrono::steady_clock::time_point> deadline) {
  XFlush(m_display);
  // Events already read into Xlib's queue leave the socket quiet, and poll would sleep on them, so
  // return at once.
  if (XEventsQueued(m_display, QueuedAlready) > 0) return true;
  int timeout = -1;
  if (deadline) {
    // Rounded up so the loop does not wake just short of the deadline and spin. For example 2.3 ms
    // left waits 3 ms, and a past deadline waits 0. The value is capped at 2^30 ms to fit an int;
    // with no deadline the timeout stays -1, meaning no limit.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
    timeout = static_cast<int>(std::clamp<long long>(left.count(), 0, 1 << 30));
  }
  pollfd p[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
  if (::poll(p, 2, timeout) < 0) return errno == EINTR;
  if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return false;
  // Several Interrupt calls collapse into one wake-up. The pipe is read until empty, and the
  // non-blocking read end reports an error once nothing is left.
  if (p[1].revents & POLLIN) {
    char drain[64];
    while (::read(m_wakeRead, drain, sizeof drain) > 0) {
    }
  }
  return true;
}

void X11System::Interrupt() {
  const char c = 1;
  // A full pipe already holds a wake-up: nothing is lost when this write fails.
  while (::write(m_wakeWrite, &c, 1) < 0 && errno == EINTR) {
  }
}

std::unique_ptr<WindowSystem> OpenNativeWindowSystem() { return X11System::Open(); }

}  // namespace platform
