// The main package's download: the record of an earlier download, four attempts, measurements.
#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/install/download_texts.h"
#include "app/install/update_progress.h"
#include "app/install/worker_run.h"
#include "config/configure.h"
#include "download/download_impl.h"
#include "system/logging.h"
#include "system/text_helpers.h"
#include "system/text_parsing.h"
#include "telemetry/event_names.h"

namespace fs = std::filesystem;
namespace names = telemetry::names;

namespace app::worker {
namespace {

// Paths are converted to the narrow encoding before every filesystem call, as in the other install
// files.
fs::path Native(const std::wstring& path) { return fs::path(FuntionImpl::WideToAnsi(path)); }

void RemoveIfPresent(const std::wstring& path) {
  std::error_code ec;
  fs::remove(Native(path), ec);
}

// The flow-error code of a failed main download; nothing for a success.
const char* MainFlowError(int result) {
  // Every failure code not listed here maps to the generic kDL017.
  switch (result) {
    case ErrSuccess: return nullptr;
    case ErrNetworkDown: return names::kDL010;
    case ErrNoProgress: return names::kDL011;
    case ErrGetContentLength: return names::kDL012;
    case ErrTooManyRedirects: return names::kDL022;
    default: return names::kDL017;
  }
}

}  // namespace

void ReportFinished(WorkerRun& run, const std::wstring& path) {
  // The engine reports only while it watches a running download; one that ends between two looks
  // would leave the bar short of its share and the package size unknown to the measurements.
  const std::int64_t size = FuntionImpl::GetFileSize(Native(path));
  // An empty or unreadable file reports nothing. Passing the size as both done and total marks the
  // download as complete.
  if (size > 0) UpdateProgress(run.window, size, size);
}

// Reads the "version###digest" record of an earlier download. It deletes the package and its
// resume record when the version or the digest no longer matches the configuration. Once the
// record has been opened, it is removed in every case, so it is acted on only once.
void ApplyDownloadRecord(const WorkerRun& run) {
  std::string line;
  {
    std::ifstream in(Native(run.paths.downloadRecord), std::ios::binary);
    if (!in) return;
    std::getline(in, line);
  }
  // The record is cut to 259 characters before it is parsed.
  if (line.size() > 259) line.resize(259);
  // getline leaves the "\r" of a CRLF line, which would otherwise end up in the digest.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const std::size_t separator = line.find("###");
  // A record without "###" leaves the package alone but is still deleted.
  if (separator != std::string::npos) {
    const std::wstring version = FuntionImpl::AnsiToWide(line.substr(0, separator));
    std::wstring digest = FuntionImpl::AnsiToWide(line.substr(separator + 3));
    // The comparison below is exact, so lowercasing lets an uppercase record match lowercase
    // configured digests.
    std::transform(digest.begin(), digest.end(), digest.begin(), [](wchar_t c) { return std::towlower(c); });
    // For example, a record "2.1###AB12" with version 2.1 and Md5_extra "ab12" keeps the files.
    const bool stale = version != run.config.Software_version ||
                       (digest != run.config.Md5 && digest != run.config.Md5_extra);
    if (stale) {
      RemoveIfPresent(run.paths.package);
      RemoveIfPresent(run.paths.resumeRecord);
    }
  }
  RemoveIfPresent(run.paths.downloadRecord);
}

void DownloadMainPackage(WorkerRun& run, CDownLoadImpl& engine) {
  // With load source 2, any earlier package and resume record are cleared first.
  if (run.config.m_nLoadSource == 2) {
    LOG(INFO) << " Configure Load From File, clearAppData Before Download! ";
    ClearAppData(run.window);
  }
  const std::wstring url = run.shared.urlUsed();
  // usedCdn later picks the CDN or server bucket for the download-time event.
  run.usedCdn = textparse::IsCdnAddress(url);
  run.event(names::kDownload, names::kDownloading, run.attemptLabel());
  run.funnel(names::kDownloadingFunc, 2, names::kStepDownloading);

  int attempt = 1;
  // There are at most four calls, so at most three retries. For example, two failures and then a
  // success leave attempt at 3, log a retry count of 2 and report kAutoRetry.
  for (;; ++attempt) {
    // Every attempt uses the same address; the engine fills cdnInfo, which is reported when it is
    // not empty.
    run.mainResult = engine.SuperDownloadFile(url, run.paths.package, run.cdnInfo, true, true);
    if (!run.cdnInfo.empty()) run.event(names::kOther, names::kCdnInfor, run.cdnInfo);
    if (const char* flowError = MainFlowError(run.mainResult)) {
      run.event(names::kOther, names::kFlowError, flowError);
      if (run.mainResult == ErrTooManyRedirects) SendException(run, telemetry::ExceptionKind::TooManyRedirects);
      run.event(names::kOther, names::kDownErrorCode, "error" + std::to_string(run.mainResult));
    }
    if (run.mainResult == ErrSuccess) {
      ReportFinished(run, run.paths.package);
      if (attempt > 1) LOG(INFO) << FuntionImpl::WideToAnsi(L"Success\uFF0CThe Retry Frequency is: ") << attempt - 1;
      break;
    }
    if (attempt == 4) {
      LOG(INFO) << " The Retry Frequency is: " << 3;
      break;
    }
    LOG(INFO) << " The Retry Frequency is: " << attempt - 1;
  }

  // A retry started by the user takes precedence over the automatic retry label.
  const char* endLabel = run.shared.userRetry ? names::kRetry : attempt > 1 ? names::kAutoRetry : names::kFirst;
  run.event(names::kDownload, names::kDownFinsh, endLabel);
  run.funnel(names::kDownloadingFunc, 3, names::kStepDownFinsh);
  run.event(names::kOther, names::kMDownloadTime, std::to_string(run.secondsSince(run.downloadStartTick)));
  // The speed uses the shared total byte count, not the size of the file on disk.
  run.speedBytes = static_cast<std::int64_t>(run.shared.packageTotalBytes.load());
}

void SendDownloadMeasurements(WorkerRun& run) {
  run.funnel(names::kDownloadingFunc, 0, names::kCoreFuncEnd);
  // Unsigned subtraction keeps the 32-bit tick difference right across one wrap of the counter.
  const std::uint32_t elapsedMs = run.env.tickCount() - run.downloadStartTick;
  run.event(names::kOther, names::kDownloadSpeedAction, DownloadSpeedText(run.speedBytes, elapsedMs));
  // Whole seconds, truncated: 95,400 ms gives 95.
  const std::uint32_t seconds = elapsedMs / 1000;
  const std::string bucket = DurationBucket(seconds);
  LOG(INFO) << " Download Totally Takes about " << bucket << " And Send To Server";
  run.event(names::kDownloadTime, run.usedCdn ? names::kCdn : names::kServer, bucket);
  run.event(names::kOther, names::kDownloadTimeAction, std::to_string(seconds));
  // FinishInstall measures the install minutes from this tick.
  run.downloadEndTick = run.env.tickCount();
}

}  // namespace app::worker
