/*
 * Divides a time limit by the override's divisor but never lets it reach zero: 6000 ms with
 * divisor 4 gives 1500, and with divisor 7000 gives 1. A missing, unreadable or zero divisor keeps
 * the limit unchanged.
 */
#include "weblog/time_limits.h"

#include <string>

#include "platform/dev_settings.h"
#include "system/text_parsing.h"

namespace weblog {

unsigned ScaledMs(unsigned ms) {
  const auto text = platform::DevSetting("telemetry", "time_divisor");
  if (!text) return ms;
  const auto divisor = textparse::Number<unsigned>(*text);
  if (!divisor || *divisor == 0) return ms;
  const unsigned scaled = ms / *divisor;
  return scaled > 0 ? scaled : 1;
}

}  // namespace weblog
