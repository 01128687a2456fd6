/*
 * Finds the download's length by header probes, following Location headers and rewriting
 * m_strRemotePath to the final address. Each probe's code and HTTP status are stored in
 * m_lastProbe, and CDN results found in the headers go to `cdn` and to telemetry. The length is 0
 * whenever it cannot be used: ten probes still redirecting, a non-2xx status, or a length of
 * kMaxContentLength or more.
 */
#include <cstdint>
#include <cstring>

#include "download/download_task_manager.h"
#include "download/probe_headers.h"
#include "net/libcurl_tool.h"
#include "system/logging.h"
#include "telemetry/event_log.h"
#include "telemetry/event_names.h"

namespace names = telemetry::names;

namespace {
// Probes per length query: a Location that never ends, or too many redirects, stops here.
constexpr int kMaxProbes = 10;
}  // namespace

std::int64_t CDownloadTaskManager::getContentLength(CURLcode& code, std::string& cdn) {
  code = CURLE_OK;
  // Cleared first, so m_lastProbe describes only this query.
  m_lastProbe = ProbeOutcome{};
  CLibcurlTool tool;
  std::string headers;
  long status = 0;
  for (int probes = 1;; ++probes) {
    char buffer[2001];
    std::memset(buffer, 0, sizeof buffer);
    LOG(INFO) << "befor getContentLength GetHeader";
    code = tool.GetHeader(m_strRemotePath, buffer, status);
    m_lastProbe.code = code;
    m_lastProbe.httpStatus = status;
    LOG(INFO) << "after getContentLength GetHeader";
    // The headers run to the first NUL or 2000 bytes, whichever comes first.
    headers.assign(buffer, strnlen(buffer, 2000));

    // `cdn` is written only when a result is found; otherwise the caller's value stays.
    const probe::CdnResult found = probe::CdnResultOf(headers);
    if (found.fromCf) {
      cdn = found.result;
      LOG(INFO) << " Cdn result: " << found.cache << ", " << found.edge;
      telemetry::LogEvent(names::kDownload, names::kCdnStatus, cdn.c_str(), false);
    } else if (!found.result.empty()) {
      cdn = found.result;
      LOG(INFO) << " Cdn result: " << cdn;
      telemetry::LogEvent(names::kDownload, names::kCdnStatus, cdn.c_str(), false);
    }

    const std::optional<std::string> location = probe::LocationOf(headers);
    // No Location means this is the final response, whose headers give the length.
    if (!location) break;
    m_strRemotePath = probe::ResolveLocation(m_strRemotePath, *location);
    // Both redirect exits can fire only at the tenth probe; the redirect error code changes only
    // the log text.
    if (code == CURLE_TOO_MANY_REDIRECTS && probes > 9) {
      LOG(INFO) << " Get Contentlength = " << 0 << ", error CURLE_TOO_MANY_REDIRECTS";
      return 0;
    }
    if (probes >= kMaxProbes) {
      LOG(INFO) << " Get Contentlength = " << 0;
      LOG(INFO) << " Get Contentlength error: redirects never end";
      return 0;
    }
  }
  // An error page's length is not the file's.
  if (status != 0 && (status < 200 || status > 299)) {
    LOG(INFO) << " Get Contentlength = " << 0;
    LOG(INFO) << " Get Contentlength error: HTTP status " << status;
    return 0;
  }
  const std::int64_t length = probe::LengthOf(headers);
  // Files from 2 GiB on are beyond the engine; a larger claim must not size tasks or the disk file.
  if (length >= kMaxContentLength) {
    // tooLarge lets a caller tell this 0 apart from the other zero results.
    m_lastProbe.tooLarge = true;
    LOG(INFO) << " Get Contentlength = " << 0;
    LOG(INFO) << " Get Contentlength error: length " << length << " too large";
    return 0;
  }
  LOG(INFO) << " Get Contentlength = " << length;
  return length;
}
