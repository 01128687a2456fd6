// The X11 window system: one Xlib connection per system, polled together with a wake pipe so the
// kit's loop waits on "next event or next timer".
#pragma once
#include <X11/Xlib.h>

#include <map>
#include <string>

#include "platform/posix/native_window/x11_names.h"
#include "platform/queued_window_system.h"

namespace platform {

class X11Window;

struct X11Atoms {
  Atom protocols, deleteWindow, motifHints, netWmName, utf8String, netWmIcon, netWmState, stateAbove,
      stateSkipTaskbar, netWorkArea, clipboard, targets, clipboardProperty;
};

class X11System final : public QueuedWindowSystem {
 public:
  // Null when no display can be opened.
  static std::unique_ptr<X11System> Open();
  ~X11System() override;

  std::unique_ptr<NativeWindow> NewWindow(const WindowOptions& options) override;
  Rect WorkArea() const override;
  std::optional<std::wstring> ClipboardText() override;
  void SetClipboardText(std::wstring_view text) override;

  Display* display() const { return m_display; }
  const X11Atoms& atoms() const { return m_atoms; }
  XIM inputMethod() const { return m_im; }
  void Register(::Window xid, X11Window* window) { m_windows[xid] = window; }
  void Unregister(::Window xid) { m_windows.erase(xid); }

 protected:
  void FetchEvents() override;
  bool Block(std::optional<std::chrono::steady_clock::time_point> deadline) override;
  void Interrupt() override;

 private:
  X11System(Display* display, int wakeRead, int wakeWrite);
  void AnswerSelectionRequest(const XSelectionRequestEvent& request);

  Display* m_display;
  X11Atoms m_atoms{};
  XIM m_im = nullptr;
  ::Window m_helper = 0;  // owns the clipboard and receives pasted text
  std::map<::Window, X11Window*> m_windows;
  std::string m_clipboard;  // UTF-8, what this process offers
  bool m_ownsClipboard = false;
  // Interrupt() writes here from any thread; Block() polls the read end.
  int m_wakeRead, m_wakeWrite;
};

}  // namespace platform
