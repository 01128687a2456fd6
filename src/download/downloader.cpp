#include "download/downloader.h"

#include <algorithm>

#include "download/error_codes.h"
#include "platform/clock.h"
#include "system/logging.h"
#include "system/text_helpers.h"

namespace {
// The driver's pause between two rounds; a worker that finishes a task ends it at once, so hand-out
// never waits for it, and only the progress record and the save points move at this pace.
constexpr unsigned kDriverPauseMs = 10;
// Longest run of tasks in one request. Every request waits a round trip for its first byte; at 32 MiB
// a connection capped at 10 MB/s idles 50 ms of every 3.4 s instead of every 150 ms (measured
// through a 50 ms round trip: 16 MiB runs lost about 2 points more than 32; 64 gained nothing
// measurable and leaves longer runs to balance at the end).
constexpr int kMaxRunTasks = 32;
// Pause before handing out work again after failed requests: doubles while failures go on without
// a new byte, so a server that refuses everything sees a few requests a second, not thousands.
constexpr std::uint32_t kBackoffFirstMs = 50;
constexpr std::uint32_t kBackoffMaxMs = 1000;
// Besides every tenth of progress, the record is saved when this much time has passed since the
// last save and bytes have arrived: a kill loses at most these seconds of download.
constexpr std::uint32_t kSaveIntervalMs = 3000;
// What a task still needs, at most one task's worth: runs are whole tasks, so the share is counted
// in tasks. Counted in bytes, the last task (its end is the length, and it may be longer) tipped a
// file of exactly N tasks per worker into runs of N + 1, and one worker sat idle at the end.
std::int64_t TaskUnitsLeft(const CDownloadTask& task) {
  const std::int64_t end = task.isLastSegment() ? task.EndPos : task.EndPos + 1;
  const std::int64_t pos = task.DownloadedPos;
  return pos >= task.EndPos ? 0 : std::min(kSegmentSize, end - pos);
}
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

bool CDownloader::backingOff() {
  const std::uint32_t now = m_tickCount();
  const DownloadProgress p = progress();
  if (p.downloaded > m_nBackoffBytes) {
    m_nBackoffBytes = p.downloaded;
    m_nBackoffMs = 0;
  }
  if (p.requests > m_nBackoffFailures) {
    m_nBackoffFailures = p.requests;
    m_nBackoffMs = m_nBackoffMs == 0 ? kBackoffFirstMs : std::min(2 * m_nBackoffMs, kBackoffMaxMs);
    m_nBackoffUntil = now + m_nBackoffMs;
  }
  return m_nBackoffMs != 0 && static_cast<std::int32_t>(now - m_nBackoffUntil) < 0;
}

int CDownloader::runLength() const {
  // A fair share of what is left, counting what the busy workers still have to fetch, so that the
  // workers finish together: runs shrink as the download nears its end and no worker waits long
  // while another finishes a long run.
  std::int64_t left = 0;
  for (const CTask* t : m_tasks.waitingQueue()) left += TaskUnitsLeft(*static_cast<const CDownloadTask*>(t));
  for (const CTask* t : m_tasks.activeList()) {
    if (t->TaskStatus == TaskRunning) left += TaskUnitsLeft(*static_cast<const CDownloadTask*>(t));
  }
  const std::int64_t workers = std::max<std::int64_t>(1, static_cast<std::int64_t>(m_pool.threadCount()));
  // Rounded up: rounding down leaves a few tasks over for one more round trip at the very end.
  const std::int64_t share = (left + workers * kSegmentSize - 1) / (workers * kSegmentSize);
  return static_cast<int>(std::clamp<std::int64_t>(share, 1, kMaxRunTasks));
}

void CDownloader::handOutTasks() {
  if (backingOff()) return;
  if (m_pool.signals().rangesIgnored) {
    // The server sends the whole file whatever is asked: one stream at a time carries every task
    // still missing, the other workers stay idle.
    if (!m_pool.hasBusy() && m_tasks.hasQueued() && m_pool.hasFree())
      m_pool.giveRunToAThreadTodo(m_tasks.takeAllWaiting(), true);
    return;
  }
  // One share for the whole round: the runs handed out together are equal whatever the first of
  // them has received meanwhile.
  const int length = runLength();
  while (m_tasks.hasQueued() && m_pool.hasFree()) m_pool.giveRunToAThreadTodo(m_tasks.takeRun(length));
}

void CDownloader::downloaderThread() {
  int saveCounter = 0;
  std::uint32_t lastSaveTick = m_tickCount();
  std::int64_t savedBytes = 0;
  for (;;) {
    const int state = m_nRunState;
    if (state == RunRunning) {
      const DownloadProgress p = progress();
      const std::uint32_t now = m_tickCount();
      const bool timeToSave =
          p.downloaded != savedBytes && static_cast<std::int32_t>(now - lastSaveTick) >= static_cast<std::int32_t>(kSaveIntervalMs);
      if (p.percent / 10 > saveCounter || timeToSave) {
        if (p.percent / 10 > saveCounter) ++saveCounter;
        m_tasks.saveTaskInfo();
        lastSaveTick = now;
        savedBytes = p.downloaded;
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
