// What the workers of one download tell the driver and the watch loop besides their tasks' states.
// Every field is atomic: workers set them, the driver and the caller's thread read them.
#pragma once
#include <atomic>

struct EngineSignals {
  // A reply to a request at byte 0 was the whole file: the server ignores ranges.
  std::atomic<bool> rangesIgnored{false};
  // The system's code of the first failed write into the local file; 0 while every write succeeded.
  std::atomic<int> writeError{0};
  std::atomic<bool> writeFailed{false};
  // The download is stopping: a worker ends its run at the next task boundary, so a stop waits for
  // at most one task of each request, as it did when a request was one task.
  std::atomic<bool> stopping{false};
};
