#include "download/download_impl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "download/downloader.h"
#include "platform/clock.h"
#include "platform/system_info.h"
#include "system/logging.h"
#include "system/text_helpers.h"
#include "system/text_parsing.h"
#include "telemetry/event_log.h"
#include "telemetry/event_names.h"

namespace names = telemetry::names;

namespace {

constexpr unsigned kDriverWaitMs = 180000;
constexpr std::int32_t kNoProgressMs = 30000;
constexpr std::int64_t kMinimumSize = 1048576;

std::int64_t LocalFileSize(const std::string& path) {
  const std::int64_t size = FuntionImpl::GetFileSize(path);
  return size < 0 ? 0 : size;
}

}  // namespace

std::string AverageSpeedText(std::int64_t downloaded, std::int64_t milliseconds) {
  const std::int64_t bytesPerSecond = milliseconds > 0 ? downloaded * 1000 / milliseconds : 0;
  const double mib = std::floor(static_cast<double>(bytesPerSecond) / 1048576.0 * 100) / 100;
  char text[64];
  std::snprintf(text, sizeof text, "%.1fMB/s", mib);
  return text;
}

int CDownLoadImpl::DefaultThreadCount(unsigned processors) {
  const int count = static_cast<int>(processors * 8 / 5);
  return count < 4 ? 4 : count;
}

CDownLoadImpl::CDownLoadImpl(ProgressOwner owner, DownloadEnvironment environment)
    : m_owner(std::move(owner)), m_env(std::move(environment)) {
  if (!m_env.tickCount) m_env.tickCount = platform::TickCount;
  if (!m_env.isNetworkAlive) m_env.isNetworkAlive = platform::IsNetworkAlive;
  if (!m_env.processorCount) m_env.processorCount = platform::ProcessorCount;
}

namespace {

// A local file from an earlier attempt is kept only when it has the server's length; a record
// whose file is gone is dropped.
void RemoveStaleLocalCopy(const std::string& remote, const std::string& local, const std::string& record) {
  std::error_code ec;
  if (!std::filesystem::exists(local, ec)) {
    // A record without its file describes bytes that are gone: following it would report a file of
    // zeros as complete.
    if (std::filesystem::exists(record, ec)) std::filesystem::remove(record, ec);
    return;
  }
  CDownloadTaskManager probe(remote, local, record);
  CURLcode code = CURLE_OK;
  std::string cdn;
  const std::int64_t length = probe.getContentLength(code, cdn);
  // A failed probe says nothing about the file: keep what was downloaded so far.
  if (length > 0 && length != LocalFileSize(local)) {
    std::filesystem::remove(local, ec);
    if (std::filesystem::exists(record, ec)) std::filesystem::remove(record, ec);
  }
}

// Hands out the CDN summary and releases the engine (once its driver was waited for). An engine
// whose threads overstay their time is left to them rather than freed under their feet.
void ReleaseEngine(std::unique_ptr<CDownloader>& downloader, std::string& cdnInfo) {
  if (!downloader->canRelease()) {
    LOG(INFO) << " [Error]: " << "download threads do not end, left running";
    cdnInfo.clear();
    (void)downloader.release();
    return;
  }
  cdnInfo = downloader->cdnSummary();
  downloader->resetDownload();
}

}  // namespace

int CDownLoadImpl::watchDownload(CDownloader& downloader, bool isCdn) {
  const std::int64_t length = downloader.contentLength();
  const int tasksCount = downloader.tasksCount();
  std::uint32_t lastTick = m_env.tickCount();
  std::int64_t lastDownloaded = 0;
  for (;;) {
    if (const int error = downloader.writeError()) {
      // Retrying cannot help a full or failing disk; the record keeps what was written.
      LOG(INFO) << " [Error]: " << "write local file fail";
      LOG(INFO) << " Write error: " << (error > 0 ? std::system_category().message(error) : "short write");
      m_failure.localError = error > 0 ? std::error_code(error, std::system_category())
                                       : std::make_error_code(std::errc::io_error);
      return ErrOpenLocalFile;
    }
    if (!m_env.isNetworkAlive()) {
      LOG(INFO) << "network is  no  alive";
      return ErrNetworkDown;
    }
    const DownloadProgress p = downloader.progress();
    if (p.downloaded > lastDownloaded) {
      lastDownloaded = p.downloaded;
      lastTick = p.tick;
    } else if (p.downloaded == lastDownloaded && static_cast<std::int32_t>(p.tick - lastTick) >= kNoProgressMs) {
      // Signed difference: a progress tick older than the watch's start is not a stall.
      LOG(INFO) << "too long no speed:";
      return ErrNoProgress;
    }
    if (isCdn && p.requests > 3 * tasksCount) {
      LOG(INFO) << " ---cdn fail:" << p.requests << " > 3 * " << tasksCount;
      return ErrCdnFail;
    }
    if (m_env.stopRequested && m_env.stopRequested()) {
      LOG(INFO) << " Download stop requested";
      return ErrIncomplete;
    }
    if (downloader.runState() == RunStopping) return ErrSuccess;  // the driver has finished
    // Nothing to tell before the driver's first update (it counts at least a byte per task).
    if (m_owner && p.downloaded > 0) m_owner(p.downloaded, length);
    platform::SleepMs(m_env.watchIntervalMs);
  }
}

int CDownLoadImpl::SuperDownloadFile(const std::wstring& url, const std::wstring& localPath, std::string& cdnInfo,
                                     bool reportProbe, bool minSize) {
  const std::string remote = FuntionImpl::WideToAnsi(url);
  const std::string local = FuntionImpl::WideToAnsi(localPath);
  const std::string record = local + ".xml";
  const bool isCdn = textparse::IsCdnAddress(remote);
  m_failure = DownloadFailure{};
  std::error_code ec;
  const bool existed = std::filesystem::exists(local, ec);
  // Only a file is ever replaced: a folder or device at the path stays as it is.
  if (existed && !std::filesystem::is_regular_file(local, ec)) {
    m_failure.localError = std::filesystem::is_directory(local, ec)
                               ? std::make_error_code(std::errc::is_a_directory)
                               : std::make_error_code(std::errc::invalid_argument);
    return ErrOpenLocalFile;
  }
  RemoveStaleLocalCopy(remote, local, record);

  const int threads = m_nThreadCount > 0 ? m_nThreadCount : DefaultThreadCount(m_env.processorCount());
  auto downloader = std::make_unique<CDownloader>(remote, local, record, threads, m_env.tickCount);
  const int init = downloader->downloadInit(reportProbe ? "Download" : "");
  if (init != ErrSuccess) {
    const auto& probe = downloader->tasks().m_lastProbe;
    m_failure.curlCode = probe.code;
    m_failure.httpStatus = probe.httpStatus;
    m_failure.tooLarge = probe.tooLarge;
    downloader->stopDownload();
    downloader->waitDriver(kDriverWaitMs);
    ReleaseEngine(downloader, cdnInfo);
    // A new download that never learned its length leaves nothing behind.
    if (!existed && LocalFileSize(local) == 0) {
      std::filesystem::remove(local, ec);
      std::filesystem::remove(record, ec);
    }
    return init;
  }

  const std::int64_t length = downloader->contentLength();
  if (m_env.resuming && !downloader->tasks().m_strRestoredFrom.empty()) {
    const std::string& from = downloader->tasks().m_strRestoredFrom;
    m_env.resuming(std::min(downloader->tasks().downloadedBytes(), length), length,
                   from != downloader->tasks().remotePath() ? from : std::string());
  }
  downloader->startDownload();
  const int watched = watchDownload(*downloader, isCdn);
  if (watched != ErrSuccess) downloader->stopDownload();
  downloader->waitDriver(kDriverWaitMs);
  // The end check reads the progress as the driver left it.
  const DownloadProgress final = downloader->progress();
  const bool worked = downloader->worked();
  m_failure.bytesDone = std::min(final.downloaded, length);
  m_failure.length = length;
  ReleaseEngine(downloader, cdnInfo);
  if (watched != ErrSuccess) return watched;

  if (final.downloaded < length) return ErrIncomplete;
  if (minSize && LocalFileSize(local) < kMinimumSize) return ErrFileTooSmall;
  if (!worked) {
    if (m_owner) m_owner(length, length);
    return ErrSuccess;
  }
  const std::string speed = AverageSpeedText(final.downloaded, final.downloadTime);
  LOG(INFO) << " Average speed: " << speed;
  telemetry::LogEvent(names::kDownloadSpeed, isCdn ? names::kCdn : names::kServer, speed.c_str(), false);
  return ErrSuccess;
}
