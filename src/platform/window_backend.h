// What the window back ends provide to each other: the portable headless system and the native one
// are picked by OpenWindowSystem; both let other processes find a window by its class name.
#pragma once
#include <functional>
#include <memory>
#include <string_view>

#include "platform/native_window.h"

namespace platform {

std::unique_ptr<WindowSystem> OpenNativeWindowSystem();    // one per system; null: no display
std::unique_ptr<WindowSystem> OpenHeadlessWindowSystem();  // portable

// The running instance's side of FindWindowByClass and ActivateWindowByClass.
class ClassListener {
 public:
  virtual ~ClassListener() = default;
};
// Answers other processes asking for className; onActivate runs on the listener's own thread for
// each activation request. Null when the name is taken by a live listener or cannot be served.
std::unique_ptr<ClassListener> ListenWindowClass(std::wstring_view className,
                                                 std::function<void()> onActivate);

}  // namespace platform
