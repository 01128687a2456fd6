/*
 * Holds the current event log in an atomic pointer that starts at a local log which drops every
 * event and returns 0. SetEventLog replaces it, and null puts the dropping log back, so EventLog
 * never dereferences null.
 */
#include "telemetry/event_log.h"

#include <atomic>

namespace telemetry {
namespace {

class DroppingEventLog : public IEventLog {
 public:
  int LogEvent(const char*, const char*, const char*, bool) override { return 0; }
};

DroppingEventLog g_dropping;
std::atomic<IEventLog*> g_current{&g_dropping};

}  // namespace

IEventLog& EventLog() { return *g_current.load(); }
void SetEventLog(IEventLog* log) { g_current.store(log ? log : &g_dropping); }

}  // namespace telemetry
