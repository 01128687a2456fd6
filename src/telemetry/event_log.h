// The narrow face of the telemetry object that the engine and the configuration report through.
// The telemetry object implements it; until it is installed, events are dropped.
#pragma once

namespace telemetry {

class IEventLog {
 public:
  virtual ~IEventLog() = default;
  virtual int LogEvent(const char* category, const char* action, const char* label, bool bWait) = 0;
};

// Never null. Set once at start-up (or by a test) before reporting threads start.
IEventLog& EventLog();
void SetEventLog(IEventLog* log);  // null restores the dropping default

// Shorthand used by every reporting site.
inline int LogEvent(const char* category, const char* action, const char* label, bool bWait = false) {
  return EventLog().LogEvent(category, action, label, bWait);
}

}  // namespace telemetry
