#include "app/install/download_texts.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace app {

std::string DurationBucket(std::int64_t seconds) {
  const std::int64_t t = seconds / 10;
  const std::int64_t r = seconds % 10;
  if (t == 0 && r == 0) return std::to_string(t) + "s";
  const std::int64_t low = r == 0 ? (t - 1) * 10 + 1 : t * 10 + 1;
  const std::int64_t high = r == 0 ? t * 10 : (t + 1) * 10;
  return "[" + std::to_string(low) + "~" + std::to_string(high) + "s]";
}

std::string DownloadSpeedText(std::int64_t bytes, std::uint32_t milliseconds) {
  // A download that took no measurable time has no speed to speak of; report 0 rather than inf.
  const double mbPerSecond =
      milliseconds == 0 ? 0.0 : static_cast<double>(bytes) / milliseconds * 1000.0 / 1024.0 / 1024.0;
  char text[64];
  std::snprintf(text, sizeof text, "%.2fMB/s", mbPerSecond);
  return text;
}

std::string CutToTwoDecimals(double value) {
  std::ostringstream out;
  out << std::trunc(value * 100.0) / 100.0;
  return out.str();
}

}  // namespace app
