#include "net/tls_policy.h"

#include <string>

#include "platform/certificate_store.h"
#include "system/endpoints.h"

namespace qmnet {
namespace {

// The back end's own certificate folder, so that naming an extra CA file keeps the system store.
std::string SystemCertificateFolder(CURL* handle) {
  char* folder = nullptr;
  if (curl_easy_getinfo(handle, CURLINFO_CAPATH, &folder) == CURLE_OK && folder && *folder) return folder;
  return platform::SystemCertificateFolder();
}

}  // namespace

CURLcode ApplyTlsPolicy(CURL* handle, const char* trustAnchor) {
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

}  // namespace qmnet
