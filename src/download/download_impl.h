// The one call through which the program downloads a file, and the check of a downloaded file.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "download/error_codes.h"

class CDownloader;

// What the engine asks of the machine; tests replace these to play out stalls and lost networks.
struct DownloadEnvironment {
  std::function<std::uint32_t()> tickCount;   // milliseconds, wrapping; default platform::TickCount
  std::function<bool()> isNetworkAlive;       // default platform::IsNetworkAlive
  std::function<unsigned()> processorCount;   // default platform::ProcessorCount
  unsigned watchIntervalMs = 20;              // pause between two looks at the engine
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

 private:
  // Watches the running engine from the caller's thread until the driver finishes (ErrSuccess) or
  // a rule ends the download (its code).
  int watchDownload(CDownloader& downloader, bool isCdn);

  ProgressOwner m_owner;
  DownloadEnvironment m_env;
  int m_nThreadCount = 0;
};

// " Average speed: " text: bytes over milliseconds as MiB/s, truncated to two decimals, "%.1fMB/s".
std::string AverageSpeedText(std::int64_t downloaded, std::int64_t milliseconds);
