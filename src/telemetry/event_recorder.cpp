/*
 * Keeps every reported event under a mutex, with null texts stored as empty strings. events()
 * returns a copy, so callers can read it while other threads keep logging.
 */
#include "telemetry/event_recorder.h"

namespace telemetry {

int EventRecorder::LogEvent(const char* category, const char* action, const char* label, bool bWait) {
  std::lock_guard lock(m_mutex);
  m_events.push_back({category ? category : "", action ? action : "", label ? label : "", bWait});
  return 0;
}

std::vector<RecordedEvent> EventRecorder::events() const {
  std::lock_guard lock(m_mutex);
  return m_events;
}

void EventRecorder::clear() {
  std::lock_guard lock(m_mutex);
  m_events.clear();
}

}  // namespace telemetry
