// Top-level windows of the kit: CWindowWnd (a native window on the thread's loop: posted
// messages, timers, modal runs) and WindowImplBase (a skinned window built from a layout file).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "kit/message_loop.h"
#include "kit/paint_manager.h"
#include "platform/native_window.h"

// The window system of the calling thread; opened with the chosen back end on first use.
// Null when it cannot be opened (a native back end without a display).
platform::WindowSystem* ThreadWindowSystem();
// Picks the back end for the calling thread before its first window; false when that one cannot
// be opened. Without a choice a thread takes the native back end, or the headless one when there
// is no display.
bool UseWindowBackend(platform::WindowBackend backend);

class CWindowWnd : public IMessageTarget {
 public:
  CWindowWnd();
  ~CWindowWnd() override;
  CWindowWnd(const CWindowWnd&) = delete;
  CWindowWnd& operator=(const CWindowWnd&) = delete;

  UiWindowHandle GetHWND() const { return m_handle; }
  // Other processes find the window by this name; empty: not findable.
  virtual std::wstring GetWindowClassName() const = 0;

  // Makes the window (hidden). False when the native window or the layout cannot be made.
  bool Create(CWindowWnd* owner, std::wstring_view title, int x, int y, int cx, int cy);
  bool IsWindow() const { return m_native != nullptr && !m_destroyed; }
  void ShowWindow(bool show = true, bool activate = true);
  // Shows the window, disables its owner and runs the loop until the window closes; returns the
  // code it closed with (0 when the loop was told to quit first).
  int ShowModal();
  // Asks the window to close with a result (the close message goes through the queue).
  void Close(int result = 0);
  // Ends the window now: hidden, out of any modal run, its timers stopped.
  void DestroyWindow(int result = 0);
  void CenterWindow();
  void Minimize();
  void Restore();
  void ResizeClient(int cx, int cy);
  UiRect GetWindowRect() const;
  void SetIcon(const platform::Image& icon);

  bool SetTimer(std::uintptr_t id, unsigned periodMs);
  bool KillTimer(std::uintptr_t id);

  // Every message of the window: posted ones, timers (kUiMsgTimer, wParam the id) and the close
  // request (kUiMsgClose, wParam the result). The base closes on kUiMsgClose.
  virtual std::intptr_t HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
  static bool PostMessage(UiWindowHandle window, unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0) {
    return CMessageLoop::PostMessage(window, message, wParam, lParam);
  }
  platform::NativeWindow* GetNativeWindow() const { return m_native.get(); }

 protected:
  // After the native window exists; false abandons the creation.
  virtual bool OnCreate() { return true; }
  virtual void OnNativeEvent(const platform::Event&) {}
  // The window is gone (its last message); a window made with new may delete itself here.
  virtual void OnFinalMessage() {}
  void HandlePostedMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

 private:
  void Finish();

  std::unique_ptr<platform::NativeWindow> m_native;
  CWindowWnd* m_owner = nullptr;
  UiWindowHandle m_handle = 0;
  bool m_destroyed = false;
  bool m_finished = false;
  int m_result = 0;
};

// A skinned window: the layout of GetSkinFile() in a paint manager, mouse and keys routed to its
// controls, "click" notifications to OnClick.
class WindowImplBase : public CWindowWnd, public INotifyUI {
 public:
  WindowImplBase();
  ~WindowImplBase() override;

  CPaintManagerUI& GetPaintManager() { return m_pm; }
  CControlUI* FindControl(std::wstring_view name) const { return m_pm.FindControl(name); }

  std::wstring GetWindowClassName() const override { return L"UIFrame"; }
  virtual std::wstring GetSkinFile() = 0;
  // After the layout is loaded.
  virtual void InitWindow() {}
  void Notify(TNotifyUI& msg) override;
  virtual void OnClick(TNotifyUI&) {}
  // Messages the window does not know (program messages); set handled when taken.
  virtual std::intptr_t HandleCustomMessage(unsigned, std::uintptr_t, std::intptr_t, bool& handled) {
    handled = false;
    return 0;
  }
  // The close request; leaving handled false closes the window with the request's result.
  virtual std::intptr_t OnClose(std::uintptr_t, bool& handled) {
    handled = false;
    return 0;
  }
  std::intptr_t HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;

  // Draws the window now into its native surface (the loop otherwise does it when idle).
  void PaintNow();
  // The window's pixels, freshly painted.
  platform::Image Snapshot();

 protected:
  bool OnCreate() override;
  void OnNativeEvent(const platform::Event& event) override;

 private:
  void Paint(const platform::Rect& area);
  void RepaintIfNeeded();

  CPaintManagerUI m_pm;
  std::wstring m_lastError;
};
