#include "net/libcurl_tool.h"

#include <string>

#include "net/text_reply.h"
#include "net/transfer_profiles.h"
#include "platform/certificate_store.h"
#include "system/endpoints.h"
#include "system/logging.h"

CLibcurlTool::CLibcurlTool() : m_pCurl(curl_easy_init()) {}

CLibcurlTool::~CLibcurlTool() {
  if (m_pCurl) curl_easy_cleanup(m_pCurl);
}

namespace {

// The back end's own certificate folder, so that naming an extra CA file keeps the system store.
std::string SystemCertificateFolder(CURL* handle) {
  char* folder = nullptr;
  if (curl_easy_getinfo(handle, CURLINFO_CAPATH, &folder) == CURLE_OK && folder && *folder) return folder;
  return platform::SystemCertificateFolder();
}

}  // namespace

CURLcode CLibcurlTool::applyTls(CURL* handle, const char* trustAnchor) const {
  // Addresses and redirects come from servers: they may lead to another web address, never to a
  // local file or another protocol.
  CURLcode rc = curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  if (rc == CURLE_OK) rc = curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  if (rc == CURLE_OK) rc = curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  if (rc != CURLE_OK) return rc;
  if ((rc = curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L)) != CURLE_OK) return rc;
  if (trustAnchor && *trustAnchor) {
    if ((rc = curl_easy_setopt(handle, CURLOPT_CAINFO, trustAnchor)) != CURLE_OK) return rc;
    return curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
  }
  const std::string extra = endpoints::CaFile();
  if (extra.empty()) return CURLE_OK;  // libcurl's defaults are the system store
  const std::string folder = SystemCertificateFolder(handle);
  if ((rc = curl_easy_setopt(handle, CURLOPT_CAINFO, extra.c_str())) != CURLE_OK) return rc;
  if (folder.empty()) return CURLE_OK;
  return curl_easy_setopt(handle, CURLOPT_CAPATH, folder.c_str());
}

CURLcode CLibcurlTool::httpGet(const std::string& url, std::string& response, bool logError) {
  if (!m_pCurl) {
    LOG(INFO) << "curl easy init fail !!!";
    return CURLE_FAILED_INIT;
  }
  response.clear();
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
  if (reply.tooLong) qmnet::LogTooLongReply(url);
  if (rc != CURLE_OK && logError) figureError(rc);
  return rc;
}
