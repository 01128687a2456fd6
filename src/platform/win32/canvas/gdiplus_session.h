// GDI+ for the canvas, the image codecs and the windows: its headers and its start-up.
#pragma once
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "platform/windows_macros.h"

namespace platform {

// Starts GDI+ once for the process and leaves it running until exit, so images and canvases of
// any thread may use it; false when it cannot start.
bool EnsureGdiplus();

}  // namespace platform
