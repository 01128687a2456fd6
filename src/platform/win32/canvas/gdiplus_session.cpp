/*
 * Starts GDI+ once for the process through call_once and returns whether that start succeeded; the
 * start-up token is not kept.
 */
#include "platform/win32/canvas/gdiplus_session.h"

#include <mutex>

namespace platform {

bool EnsureGdiplus() {
  static std::once_flag once;
  static bool started = false;
  std::call_once(once, [] {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    started = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  });
  return started;
}

}  // namespace platform
