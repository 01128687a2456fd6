// Xlib defines Expose and None as macros, which would rename the window interface's own
// EventType::Expose and MouseButton::None: keep their values under other names and drop the macros.
// Include after the X11 headers.
#pragma once
#include <X11/X.h>

namespace platform::x11 {
constexpr int kExpose = Expose;
constexpr long kNone = None;
}  // namespace platform::x11
#undef Expose
#undef None
