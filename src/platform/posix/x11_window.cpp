/*
 * Offers no native window system here; opening one returns null.
 */
#include "platform/window_backend.h"

namespace platform {

std::unique_ptr<WindowSystem> OpenNativeWindowSystem() { return nullptr; }

}  // namespace platform
