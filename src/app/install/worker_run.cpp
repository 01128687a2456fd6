/*
 * Helpers of WorkerRun, the state of one attempt. The constructor binds references to the window's
 * record, shared state and companion lists, so the window must outlive the run. The other helpers
 * tag events by attempt and send exception reports.
 */
#include "app/install/worker_run.h"

#include "config/configure.h"
#include "system/text_helpers.h"
#include "telemetry/event_log.h"
#include "telemetry/event_names.h"

namespace app::worker {

WorkerRun::WorkerRun(IInstallWindow& w, const WorkerEnvironment& e)
    : window(w), env(e), config(w.Configure()), shared(w.Shared()), companions(w.Companions()) {}

const char* WorkerRun::attemptLabel() const {
  return shared.userRetry ? telemetry::names::kRetry : telemetry::names::kFirst;
}

// Unsigned subtraction survives the tick wrapping. For example, a start of 4294966296 and a now of
// 1000 give 2000 ms, which is 2 s.
std::uint32_t WorkerRun::secondsSince(std::uint32_t tick) const { return (env.tickCount() - tick) / 1000; }

void WorkerRun::event(const char* category, const char* action, const std::string& label) const {
  telemetry::LogEvent(category, action, label.c_str(), false);
}

void WorkerRun::funnel(const char* coreFunc, int step, const std::string& action, bool toolkit) const {
  env.funnel(FunnelStep{coreFunc, step, action, telemetry::names::kNullLabel, toolkit});
}

// Each field is copied from the product record and the shared address, and the address is read
// under its own lock.
void SendException(const WorkerRun& run, telemetry::ExceptionKind kind) {
  telemetry::ExceptionReport report;
  report.kind = kind;
  report.downloaderId = run.config.Downloader_id;
  report.loadSource = run.config.m_nLoadSource;
  report.queryUrl = run.config.getQueryUrl();
  report.urlUsed = FuntionImpl::WideToAnsi(run.shared.urlUsed());
  run.env.sendExceptionReport(report);
}

}  // namespace app::worker
