// An IEventLog that keeps every event, for tests and for tools that print what was reported.
#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "telemetry/event_log.h"

namespace telemetry {

struct RecordedEvent {
  std::string category, action, label;
  bool wait = false;
  bool operator==(const RecordedEvent&) const = default;
};

class EventRecorder : public IEventLog {
 public:
  int LogEvent(const char* category, const char* action, const char* label, bool bWait) override;
  std::vector<RecordedEvent> events() const;
  void clear();

 private:
  mutable std::mutex m_mutex;  // events arrive from several threads
  std::vector<RecordedEvent> m_events;
};

// Installs a recorder for the life of the object (tests).
class ScopedEventRecorder : public EventRecorder {
 public:
  ScopedEventRecorder() { SetEventLog(this); }
  ~ScopedEventRecorder() override { SetEventLog(nullptr); }
};

}  // namespace telemetry
