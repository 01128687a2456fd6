// Time sources.
#pragma once
#include <cstdint>

namespace platform {

std::uint32_t TickCount();  // milliseconds since an arbitrary start; wraps like GetTickCount
void SleepMs(unsigned ms);

struct LocalTime {
  int year, month, day, hour, minute, second, millisecond;
};
LocalTime LocalTimeNow();

}  // namespace platform
