/*
 * Owns one libcurl easy handle for the object's life and runs the text GET on it: each call resets
 * the handle, sets the text profile, a bounded in-memory write hook and the TLS policy, and
 * performs only if the TLS options were accepted.
 */
#include "net/libcurl_tool.h"

#include <string>

#include "net/text_reply.h"
#include "net/transfer_profiles.h"
#include "net/tls_policy.h"
#include "system/logging.h"

CLibcurlTool::CLibcurlTool() : m_pCurl(curl_easy_init()) {}

CLibcurlTool::~CLibcurlTool() {
  if (m_pCurl) curl_easy_cleanup(m_pCurl);
}

CURLcode CLibcurlTool::applyTls(CURL* handle, const char* trustAnchor) const {
  return qmnet::ApplyTlsPolicy(handle, trustAnchor);
}

CURLcode CLibcurlTool::httpGet(const std::string& url, std::string& response, bool logError) {
  if (!m_pCurl) {
    LOG(INFO) << "curl easy init fail !!!";
    return CURLE_FAILED_INIT;
  }
  response.clear();
  // Clears options that an earlier operation left on the shared handle.
  curl_easy_reset(m_pCurl);
  qmnet::ApplyProfile(m_pCurl, url, qmnet::kTextGetProfile);
  curl_easy_setopt(m_pCurl, CURLOPT_NOBODY, 0L);
  curl_easy_setopt(m_pCurl, CURLOPT_HEADER, 0L);
  curl_easy_setopt(m_pCurl, CURLOPT_HTTPGET, 1L);
  qmnet::TextReply reply{&response};
  curl_easy_setopt(m_pCurl, CURLOPT_WRITEFUNCTION, &qmnet::AppendTextReply);
  curl_easy_setopt(m_pCurl, CURLOPT_WRITEDATA, &reply);
  CURLcode rc = applyTls(m_pCurl);
  if (rc == CURLE_OK) rc = curl_easy_perform(m_pCurl);
  // Past the bound the hook returns 0, so rc is an error then too.
  if (reply.tooLong) qmnet::LogTooLongReply(url);
  if (rc != CURLE_OK && logError) figureError(rc);
  return rc;
}
