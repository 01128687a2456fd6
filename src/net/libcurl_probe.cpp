/*
 * Probes a URL on the tool's reused handle and copies at most a fixed number of reply bytes into
 * the caller's buffer. The handle is reset before each request so options from an earlier transfer
 * do not carry over.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "net/libcurl_tool.h"
#include "net/transfer_profiles.h"
#include "system/logging.h"

namespace {

struct ProbeText {
  std::string text;
  // For example, start 0 and end 2000 give keep 2000; when end is not greater than start, keep is
  // 0 and the buffer is left untouched.
  std::size_t keep = 0;  // only this much is ever copied out, so no more is held
};

size_t AppendProbeText(char* data, size_t size, size_t count, void* target) {
  const size_t bytes = size * count;
  auto* probe = static_cast<ProbeText*>(target);
  if (data && probe && probe->text.size() < probe->keep)
    probe->text.append(data, std::min(bytes, probe->keep - probe->text.size()));
  // Reports every byte as taken even when nothing is kept, since returning less would make libcurl
  // abort the transfer.
  return bytes;
}

}  // namespace

CURLcode CLibcurlTool::httpGet(const std::string& url, std::int64_t start, std::int64_t end, int headerOnly,
                               char* buffer, long& responseCode) {
  if (!m_pCurl) {
    LOG(INFO) << "curl easy init fail !!!";
    return CURLE_FAILED_INIT;
  }
  ProbeText probe;
  probe.keep = end > start ? static_cast<std::size_t>(end - start) : 0;

  curl_easy_reset(m_pCurl);
  qmnet::ApplyProfile(m_pCurl, url, qmnet::kProbeProfile);
  if (headerOnly == 1) {
    curl_easy_setopt(m_pCurl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(m_pCurl, CURLOPT_HEADER, 1L);
  }
  curl_easy_setopt(m_pCurl, CURLOPT_WRITEFUNCTION, &AppendProbeText);
  curl_easy_setopt(m_pCurl, CURLOPT_WRITEDATA, &probe);
  CURLcode rc = applyTls(m_pCurl);
  if (rc == CURLE_OK) rc = curl_easy_perform(m_pCurl);

  long status = 0;
  // The status is read even after a failed transfer, so responseCode is set either way.
  curl_easy_getinfo(m_pCurl, CURLINFO_RESPONSE_CODE, &status);
  responseCode = status;
  if (buffer && probe.keep > 0) {
    // Clears keep bytes, then copies the text, which the hook never lets grow past keep.
    std::memset(buffer, 0, probe.keep);
    std::memcpy(buffer, probe.text.data(), probe.text.size());
  }
  if (rc != CURLE_OK) figureError(rc);
  return rc;
}

CURLcode CLibcurlTool::GetHeader(const std::string& url, char* buffer, long& responseCode) {
  constexpr std::int64_t kHeaderBytes = 2000;
  CURLcode rc = httpGet(url, 0, kHeaderBytes, 1, buffer, responseCode);
  // Writes at index 2000, so the buffer needs at least 2001 bytes.
  if (buffer) buffer[kHeaderBytes] = '\0';
  return rc;
}
