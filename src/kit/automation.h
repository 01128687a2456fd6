// Drives a skinned window as a person would, for tests and QA: every call runs on the window's
// own thread through its queue (directly when made on that thread), so a test on another thread
// can drive a window that is inside a modal run.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "kit/message_loop.h"
#include "kit/ui_types.h"
#include "platform/canvas.h"

class WindowImplBase;

struct ControlState {
  std::wstring text;
  bool visible = false;  // shown: itself and every container above it
  bool enabled = false;
  bool selected = false;  // options and check boxes
  int value = 0;          // progress bars; the selected item of a combo
  UiRect rect;            // window pixels
};

class CUiAutomation {
 public:
  // `window` must live while the automation is used; calls from other threads wait at most
  // `timeoutMs` for the window's thread to run them.
  explicit CUiAutomation(WindowImplBase& window, unsigned timeoutMs = 10000);

  // Presses and releases the mouse at the control's centre; false when the control is not there,
  // not shown, disabled or covered by another control.
  bool Click(std::wstring_view name);
  // Gives the control the focus and types the text into it, one character at a time.
  bool TypeText(std::wstring_view name, std::wstring_view text);
  bool PressKey(std::wstring_view name, std::uint32_t key, std::uint32_t modifiers = 0);
  // Opens the combo and clicks its item, as a person would.
  bool SelectComboItem(std::wstring_view name, int index);
  // Moves the window thread's clock (which must be a CManualUiClock), firing the timers on the way.
  bool AdvanceClock(std::uint64_t ms);
  std::optional<ControlState> Read(std::wstring_view name);
  // False once the window is gone: nothing more can be done with it.
  bool WindowExists() const { return CMessageLoop::IsWindow(m_handle); }
  // Paints the window and returns its pixels; SavePng writes them to a file.
  std::optional<platform::Image> Capture();
  bool SavePng(const std::filesystem::path& file);
  // Runs a step on the window's thread. The step calls `report` once with its outcome; the caller
  // waits for that, not for the rest of the step, which may go on into a modal window's run. False
  // when the step reported failure or did not report in time.
  using Report = std::function<void(bool)>;
  bool Run(std::function<void(const Report& report)> step);

 private:
  WindowImplBase& m_window;
  UiWindowHandle m_handle;
  unsigned m_timeoutMs;
};
