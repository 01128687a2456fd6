/*
 * Provides monotonic millisecond ticks, sleeping, and local wall-clock time with milliseconds.
 */
#include "platform/clock.h"

#include <sys/time.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace platform {

std::uint32_t TickCount() {
  using namespace std::chrono;
  // The count is truncated to 32 bits, so it wraps about every 49.7 days.
  return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SleepMs(unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

LocalTime LocalTimeNow() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  std::tm tm{};
  localtime_r(&tv.tv_sec, &tm);
  // std::tm counts years from 1900 and months from 0, so both are shifted. The milliseconds come
  // from the same gettimeofday reading.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
          static_cast<int>(tv.tv_usec / 1000)};
}

}  // namespace platform
