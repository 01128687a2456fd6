// The texts of the download measurements.
#pragma once
#include <cstdint>
#include <string>

namespace app {

// "0s", "[1~10s]", "[11~20s]", …: the ten-second bucket of a duration in whole seconds.
std::string DurationBucket(std::int64_t seconds);
// Bytes over milliseconds as "%.2fMB/s".
std::string DownloadSpeedText(std::int64_t bytes, std::uint32_t milliseconds);
// A floating-point number cut (not rounded) to two decimals, in the stream's default form.
std::string CutToTwoDecimals(double value);

}  // namespace app
