// Time limits of the reporting library and the telemetry sender. Development builds may shorten
// them all by one divisor ([telemetry] time_divisor of the settings override) so that tests of
// silent servers end quickly; release builds use them as they are.
#pragma once

namespace weblog {

unsigned ScaledMs(unsigned ms);

}  // namespace weblog
