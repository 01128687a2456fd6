// The one call through which the program downloads a file, and the check of a downloaded file.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <system_error>

#include "download/error_codes.h"

class CDownloader;

// What the engine asks of the machine; tests replace these to play out stalls and lost networks.
struct DownloadEnvironment {
  std::function<std::uint32_t()> tickCount;   // milliseconds, wrapping; default platform::TickCount
  std::function<bool()> isNetworkAlive;       // default platform::IsNetworkAlive
  std::function<unsigned()> processorCount;   // default platform::ProcessorCount
  unsigned watchIntervalMs = 20;              // pause between two looks at the engine
  // Asked every watch round; true stops the run through the engine's stop path (record saved,
  // result ErrIncomplete). Empty: never.
  std::function<bool()> stopRequested;
  // Told once, before any byte is fetched, when the run continues a resume record: the bytes already
  // in the file, the file's length, and the record's address when it differs from this run's.
  std::function<void(std::int64_t here, std::int64_t total, const std::string& otherAddress)> resuming;
};

// Why the last run failed, as far as the engine saw it.
struct DownloadFailure {
  int curlCode = 0;          // libcurl result of the last length probe
  long httpStatus = 0;       // its final HTTP status; 0 when no reply came
  bool tooLarge = false;     // the server's length is beyond the engine's limit
  std::error_code localError;  // why the local path could not be used, when known
  std::int64_t bytesDone = 0;  // what the stopped run left in the file and its record
  std::int64_t length = 0;     // the file's length, when it was learned
};

// Receives (bytes downloaded, file length) on the calling thread while a download runs.
using ProgressOwner = std::function<void(std::int64_t downloaded, std::int64_t total)>;

class CDownLoadImpl {
 public:
  explicit CDownLoadImpl(ProgressOwner owner = nullptr, DownloadEnvironment environment = {});

  // Returns an EnumErrorCode; cdnInfo gets the CDN summary of the segments.
  int SuperDownloadFile(const std::wstring& url, const std::wstring& localPath, std::string& cdnInfo,
                        bool reportProbe, bool minSize);
  // 1 when the file's MD5 equals md5 or md5Extra; leaves path + ".db" with version###digest.
  static int checkMD5(const std::wstring& path, const std::wstring& md5, const std::wstring& md5Extra,
                      const std::wstring& version);

  // Workers per download: max(4, processors * 8 / 5).
  static int DefaultThreadCount(unsigned processors);
  // 0 (the default) keeps DefaultThreadCount; a positive count replaces it.
  void SetThreadCount(int count) { m_nThreadCount = count; }
  // Why the last SuperDownloadFile failed (causes empty after a success; bytesDone and length are
  // set whenever the length was learned).
  const DownloadFailure& failure() const { return m_failure; }

 private:
  // Watches the running engine from the caller's thread until the driver finishes (ErrSuccess) or
  // a rule ends the download (its code).
  int watchDownload(CDownloader& downloader, bool isCdn);

  ProgressOwner m_owner;
  DownloadEnvironment m_env;
  int m_nThreadCount = 0;
  DownloadFailure m_failure;
};

// " Average speed: " text: bytes over milliseconds as MiB/s, truncated to two decimals, "%.1fMB/s".
std::string AverageSpeedText(std::int64_t downloaded, std::int64_t milliseconds);
