/*
 * Thin wrappers over the Win32 tick count, sleep and local wall-clock time.
 */
#include "platform/clock.h"

#include <windows.h>

namespace platform {

// GetTickCount counts milliseconds since boot in 32 bits, so it wraps after about 49.7 days.
std::uint32_t TickCount() { return GetTickCount(); }

void SleepMs(unsigned ms) { Sleep(ms); }

LocalTime LocalTimeNow() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

}  // namespace platform
