// One segment of a download and its progress.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

inline constexpr std::int64_t kSegmentSize = 1048576;
// The engine supports files below 2 GiB.
inline constexpr std::int64_t kMaxContentLength = std::int64_t{1} << 31;

enum TaskState : int { TaskNew = 0, TaskDone = 1, TaskFailed = 2, TaskRunning = 3 };

class CTask {
 public:
  virtual ~CTask() = default;  // tasks are owned through CTask pointers

  // Workers write these while the driver reads them.
  std::atomic<int> TaskStatus{TaskNew};
  std::atomic<int> TaskId{0};
};

class CDownloadTask : public CTask {
 public:
  std::string RemotePath;
  std::string LocalPath;
  std::string m_strCdnProbe;
  std::string m_strCdnTrail;  // written by the worker's header hook only
  std::int64_t StartPos = 0;
  // The last byte; for the last segment the file length (one past its last byte).
  std::int64_t EndPos = 0;
  // Next byte to write; EndPos once complete. Bytes below it are in the file. Written by the worker
  // under the file mutex, read without a lock by the driver (progress, record).
  std::atomic<std::int64_t> DownloadedPos{0};
  std::int64_t ContentLength = 0;
  std::atomic<int> RequestTimes{0};  // failures, counted by the worker, summed by the driver

  // The last segment's EndPos is the file length, not a byte of it.
  bool isLastSegment() const { return EndPos >= ContentLength; }
};
