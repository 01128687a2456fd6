/*
 * Builds the WorkerEnvironment whose members reach the real clock, process waits, HTTP client,
 * funnel log, exception reports and shell. Each lambda adapts a facility's own signature to its
 * member's.
 */
#include "app/install/worker_environment.h"

#include "net/libcurl_tool.h"
#include "platform/folders.h"
#include "platform/system_info.h"
#include "telemetry/event_names.h"
#include "telemetry/single_user_log.h"

namespace app {

WorkerEnvironment DefaultWorkerEnvironment() {
  WorkerEnvironment env;
  env.tickCount = platform::TickCount;
  env.sleepMs = platform::SleepMs;
  env.now = platform::LocalTimeNow;
  env.isWow64 = platform::IsWow64;
  env.waitStep = [](platform::ChildProcess& process, unsigned ms) { return process.Wait(ms); };
  // Nothing comes back only when the client cannot be made. A status is returned even when
  // curlCode reports a failed transfer, so callers must check both.
  env.probeStatus = [](const std::string& url, int& curlCode) -> std::optional<long> {
    CLibcurlTool curl;
    if (!curl.valid()) return std::nullopt;
    // Holds 2000 bytes plus a terminator.
    char buffer[2001] = {};
    long status = 0;
    curlCode = curl.httpGet(url, 0, 2000, 1, buffer, status);
    return status;
  };
  // The event type and category are fixed here; the step supplies the other fields in order.
  env.funnel = [](const FunnelStep& s) {
    CSingleUserLog::GetInstance().AddUserLog_funnel(telemetry::names::kCoreFuncEvent, s.coreFunc, s.step,
                                                    telemetry::names::kDownload, s.action, s.label, false,
                                                    s.toolkit);
  };
  env.sendExceptionReport = telemetry::SendExceptionReport;
  env.openWithShell = [](const std::wstring& target) { return platform::OpenWithShell(target); };
  env.programPath = platform::ProgramPath;
  return env;
}

}  // namespace app
