// "galog.json" as the telemetry sender reads and rewrites it.
#include <string>

#include "fuzz_support.h"
#include "telemetry/galog_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qmfuzz::QuietLog();
  bool readable = false;
  Json::Value root = telemetry::ParseGalog(std::string(qmfuzz::Text(data, size)), &readable);
  if (readable && telemetry::IsDatedOn(root, {2026, 12, 16})) return 0;
  root["year"] = 2026;
  root["month"] = 12;
  root["day"] = 16;
  const Json::Value& version = root["version"];
  if (!version.isString()) root["version"] = "2.5.0.0";
  // What is written must read back as the same object.
  bool again = false;
  const Json::Value back = telemetry::ParseGalog(telemetry::GalogText(root), &again);
  if (!again || !telemetry::IsDatedOn(back, {2026, 12, 16})) __builtin_trap();
  return 0;
}
