// What the install worker asks of the machine and of the reporting services. The defaults reach
// the platform; tests replace members to run the 240 s install limit or the waits for the
// companion list without waiting.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "download/download_impl.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "telemetry/exception_report.h"

namespace app {

// One funnel record of the worker: type "CoreFuncEvent", category "Download", never waited for.
struct FunnelStep {
  std::string coreFunc;
  int step = 0;
  std::string action;
  std::string label;
  bool toolkit = false;
  bool operator==(const FunnelStep&) const = default;
};

struct WorkerEnvironment {
  std::function<std::uint32_t()> tickCount;    // milliseconds, wrapping
  std::function<void(unsigned ms)> sleepMs;
  std::function<platform::LocalTime()> now;    // local time
  std::function<bool()> isWow64;
  // One wait step of `ms` on a started installer; true when it has ended.
  std::function<bool(platform::ChildProcess&, unsigned ms)> waitStep;
  // HTTP status of a header probe of the address (the body is never fetched); its transfer
  // result goes to `curlCode`. Nothing when no HTTP client could be made.
  std::function<std::optional<long>(const std::string& url, int& curlCode)> probeStatus;
  std::function<void(const FunnelStep&)> funnel;
  std::function<int(const telemetry::ExceptionReport&)> sendExceptionReport;
  std::function<bool(const std::wstring& target)> openWithShell;
  std::function<std::filesystem::path()> programPath;
  // Handed to every download the worker makes.
  DownloadEnvironment download;
};

// Every member set to the real facility.
WorkerEnvironment DefaultWorkerEnvironment();

}  // namespace app
