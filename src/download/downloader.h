// The segment engine of one download: tasks, worker pool and the driver thread that runs them.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "download/download_task_manager.h"
#include "download/download_thread_manager.h"
#include "platform/waitable_thread.h"

struct DownloadProgress {
  std::uint32_t tick = 0;
  std::int64_t downloaded = 0;
  double percent = 0;
  std::int64_t downloadTime = 0;
  int requests = 0;
};

enum RunState : int { RunStopping = 0, RunRunning = 1, RunPaused = 2 };

class CDownloader {
 public:
  using TickSource = std::function<std::uint32_t()>;

  // Starts the driver thread, which stays paused until startDownload.
  CDownloader(std::string remotePath, std::string localPath, std::string recordPath, int threadCount,
              TickSource tickCount);
  ~CDownloader();
  CDownloader(const CDownloader&) = delete;
  CDownloader& operator=(const CDownloader&) = delete;

  int downloadInit(const std::string& label);
  void startDownload() { m_nRunState = RunRunning; }
  void stopDownload() {
    m_pool.askToStop();
    m_nRunState = RunStopping;
  }
  void updateProgress();
  std::string cdnSummary() const;
  void resetDownload();

  // True once the driver thread has ended.
  bool waitDriver(unsigned ms) { return m_driver.waitFor(ms); }
  // False while the driver or a worker still runs: the engine must then outlive this call chain.
  bool canRelease() const { return m_driver.ended() && m_pool.allThreadsEnded(); }

  DownloadProgress progress() const;
  int runState() const { return m_nRunState; }
  bool worked() const { return m_bWorked; }
  std::int64_t contentLength() const { return m_tasks.ContentLength; }
  int tasksCount() const { return m_tasks.TasksCount; }
  int threadCount() const { return m_nThreadCount; }
  // The system's code of the first failed local write; 0 while writes succeed.
  int writeError() const { return m_pool.signals().writeFailed ? m_pool.signals().writeError.load() : 0; }
  CDownloadTaskManager& tasks() { return m_tasks; }

 private:
  void downloaderThread();
  void handOutTasks();
  // True while failed requests without a new byte ask for a pause before the next hand-out.
  bool backingOff();
  int runLength() const;

  std::string m_strRemotePath;
  std::string m_strLocalPath;
  std::string m_strRecordPath;
  int m_nThreadCount;
  std::atomic<int> m_nRunState{RunPaused};  // written by the caller and the driver, read by both
  platform::WaitableThread m_driver;
  std::atomic<bool> m_bWorked{false};
  TickSource m_tickCount;
  mutable std::mutex m_progressMutex;  // the progress record is written by the driver, read whole by the caller
  DownloadProgress m_progress;
  // Back-off state, the driver's alone.
  std::uint32_t m_nBackoffMs = 0;
  std::uint32_t m_nBackoffUntil = 0;
  std::int64_t m_nBackoffBytes = 0;
  int m_nBackoffFailures = 0;
  CDownloadTaskManager m_tasks;
  CDownloadThreadManager m_pool;
};
