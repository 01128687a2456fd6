#include "download/downloader.h"

#include "download/error_codes.h"
#include "platform/clock.h"
#include "system/logging.h"
#include "system/text_helpers.h"

namespace {
// The driver's pause between two rounds; a worker that finishes a task ends it at once, so hand-out
// never waits for it, and only the progress record and the save points move at this pace.
constexpr unsigned kDriverPauseMs = 10;
}  // namespace

CDownloader::CDownloader(std::string remotePath, std::string localPath, std::string recordPath, int threadCount,
                         TickSource tickCount)
    : m_strRemotePath(std::move(remotePath)),
      m_strLocalPath(std::move(localPath)),
      m_strRecordPath(std::move(recordPath)),
      m_nThreadCount(threadCount),
      m_tickCount(tickCount ? std::move(tickCount) : TickSource(platform::TickCount)),
      m_tasks(m_strRemotePath, m_strLocalPath, m_strRecordPath),
      m_pool(m_strLocalPath) {
  m_progress.tick = m_tickCount();
  if (!m_driver.start([this] { downloaderThread(); }))
    LOG(INFO) << "  creat thread error code =  " << m_driver.error();
}

CDownloader::~CDownloader() {
  stopDownload();
  m_driver.waitFor(180000);
}

int CDownloader::downloadInit(const std::string& label) {
  // Without a driver nobody would ever stop the workers: start none.
  const int n = m_driver.started() ? m_pool.createThreads(m_nThreadCount) : 0;
  if (n == -1) return ErrOpenLocalFile;
  if (n == 0) {
    LOG(INFO) << " [Error]: " << " createThreads is empty";
    return ErrCreateThreads;
  }
  const int r = m_tasks.loadDownloadTask(label);
  if (r != ErrSuccess) {
    LOG(INFO) << " [Error]: " << "error to loadDownloadTask";
    return r;
  }
  if (!m_pool.sizeLocalFile(m_tasks.ContentLength))
    LOG(INFO) << " Set local file size fail: " << m_tasks.ContentLength;
  m_bWorked = false;
  return ErrSuccess;
}

DownloadProgress CDownloader::progress() const {
  std::lock_guard<std::mutex> lock(m_progressMutex);
  return m_progress;
}

void CDownloader::updateProgress() {
  const std::uint32_t now = m_tickCount();
  const std::int64_t downloaded = m_tasks.downloadedBytes();
  std::lock_guard<std::mutex> lock(m_progressMutex);
  if (now == m_progress.tick) return;
  const std::int64_t time = m_tasks.addDownloadTime(static_cast<std::uint32_t>(now - m_progress.tick));
  const std::int64_t length = m_tasks.ContentLength;
  const double percent =
      length > 0 ? static_cast<double>(static_cast<std::int64_t>(static_cast<double>(downloaded) / length * 10000)) / 100
                 : 0.0;
  m_progress.tick = now;
  m_progress.downloaded = downloaded;
  m_progress.percent = percent;
  m_progress.downloadTime = time;
  m_progress.requests = m_tasks.totalRequests();
}

std::string CDownloader::cdnSummary() const {
  std::string probe, trails;
  for (const CTask* t : m_tasks.activeList()) {
    const auto* task = static_cast<const CDownloadTask*>(t);
    probe = task->m_strCdnProbe;
    if (!task->m_strCdnTrail.empty()) trails += task->m_strCdnTrail + ";";
  }
  return trails.empty() ? std::string() : "T(" + probe + ");C(" + trails + ")";
}

void CDownloader::resetDownload() {
  m_tasks.clearTasks();
  m_pool.releaseThreads();
  m_nRunState = RunPaused;
  {
    std::lock_guard<std::mutex> lock(m_progressMutex);
    m_progress.tick = m_tickCount();
  }
  m_driver.release();
}

void CDownloader::handOutTasks() {
  while (m_tasks.hasQueued() && m_pool.hasFree()) m_pool.giveTaskToAThreadTodo(m_tasks.takeTask());
}

void CDownloader::downloaderThread() {
  int saveCounter = 0;
  for (;;) {
    const int state = m_nRunState;
    if (state == RunRunning) {
      if (progress().percent / 10 > saveCounter) {
        ++saveCounter;
        m_tasks.saveTaskInfo();
      }
      if (!m_tasks.hasUnfinished() && !m_pool.hasBusy()) {
        m_nRunState = RunStopping;
        platform::SleepMs(100);
        LOG(INFO) << " Download will stop";
      } else {
        m_bWorked = true;
        m_pool.recycleIdle();
        m_tasks.requeueFailed();
        updateProgress();
        handOutTasks();
        // The round that collected the last worker goes straight on to the stop.
        if (m_pool.hasBusy() || m_tasks.hasUnfinished()) m_pool.waitForIdle(kDriverPauseMs);
      }
    } else if (state == RunPaused) {
      platform::SleepMs(1);
    } else if (m_pool.hasBusy()) {
      m_pool.recycleIdle();
      m_tasks.requeueFailed();
      updateProgress();
      if (m_pool.hasBusy()) m_pool.waitForIdle(kDriverPauseMs);
    } else {
      if (!m_tasks.allDone()) {
        LOG(INFO) << " Stopping Download," << "Mission Failed";
        m_tasks.saveTaskInfo();
      }
      m_pool.stopThreads();
      updateProgress();
      LOG(INFO) << " Stopping Download," << "Update DownloadInfo";
      m_tasks.saveTaskInfo();
      LOG(INFO) << FuntionImpl::WideToAnsi(L" Download Stopped！");
      return;
    }
  }
}
