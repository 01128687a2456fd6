// A frameless X11 top-level window drawn into an off-screen image and copied to the screen.
#pragma once
#include <X11/Xlib.h>
#include <cairo.h>

#include <memory>

#include "platform/posix/canvas/cairo_canvas.h"
#include "platform/posix/native_window/x11_names.h"
#include "platform/window_backend.h"

namespace platform {

class X11System;

class X11Window final : public NativeWindow {
 public:
  X11Window(X11System& system, const WindowOptions& options);
  ~X11Window() override;
  bool valid() const { return m_xid != 0 && m_back != nullptr; }

  void SetHandler(std::function<void(const Event&)> handler) override;
  void Show(bool activate) override;
  void Hide() override;
  void Minimize() override;
  void Restore() override;
  void Move(int x, int y) override;
  void Resize(int width, int height) override;
  void CenterOnOwner() override;
  void SetTitle(std::wstring_view title) override;
  void SetIcon(const Image& icon) override;
  void SetCursor(Cursor cursor) override;
  void SetEnabled(bool enabled) override;
  Rect Frame() const override { return m_frame; }
  bool IsVisible() const override { return m_visible; }
  bool IsMinimized() const override { return m_minimized; }
  bool IsEnabled() const override { return m_enabled; }
  void BeginMove() override;
  void Invalidate(const Rect& area) override;
  Canvas& BeginPaint(const Rect& area) override;
  void EndPaint() override;
  Image Snapshot() const override { return m_back->Snapshot(); }
  void Inject(const Event& event) override;

  // An event of this window from the connection.
  void Handle(XEvent& e);

 private:
  void Post(EventType type);
  void PostMouse(EventType type, int x, int y, unsigned state, MouseButton button, int wheel = 0);
  void PostKey(XKeyEvent& e, bool down);
  void CopyToScreen(const Rect& area);
  void UpdatePaintable();
  void SetState(Atom state, bool on);

  X11System& m_system;
  Display* m_display;
  ::Window m_xid = 0;
  NativeWindow* m_owner;
  XIC m_ic = nullptr;
  int m_id = 0;
  Rect m_frame;
  std::unique_ptr<CairoCanvas> m_back;  // the window's pixels, drawn off-screen
  cairo_surface_t* m_screen = nullptr;  // the window itself
  std::optional<Rect> m_painting;
  std::unique_ptr<ClassListener> m_listener;
  bool m_visible = false, m_minimized = false, m_enabled = true, m_painted = false;
  // A drag of the window by the pointer: where the pointer and the window were when it began.
  bool m_moving = false;
  Point m_moveFrom, m_frameFrom;
  // The last press, to tell a double click.
  Time m_lastPress = 0;
  unsigned m_lastButton = 0;
  Point m_lastPos;
};

}  // namespace platform
