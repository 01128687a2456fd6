#include "net/libcurl_tool.h"
#include "net/transfer_profiles.h"
#include "system/logging.h"

namespace {

// Fails (and so aborts the transfer) only when there is nothing to append or nowhere to put it.
size_t AppendReply(char* data, size_t size, size_t count, void* target) {
  if (!data || !target) return 0;
  const size_t bytes = size * count;
  static_cast<std::string*>(target)->append(data, bytes);
  return bytes;
}

struct EasyHandle {
  CURL* handle = curl_easy_init();
  ~EasyHandle() {
    if (handle) curl_easy_cleanup(handle);
  }
};

}  // namespace

int CLibcurlTool::HttpPost(const std::string& url, const std::string& body, std::string& response,
                           const char* caFile) {
  EasyHandle curl;
  if (!curl.handle) {
    LOG(INFO) << "curl easy init fail !!!";
    return CURLE_FAILED_INIT;
  }
  response.clear();
  CURL* h = curl.handle;
  qmnet::ApplyProfile(h, url, qmnet::kPostProfile);
  curl_easy_setopt(h, CURLOPT_POST, 1L);
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &AppendReply);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &response);
  CURLcode rc = applyTls(h, caFile);
  if (rc == CURLE_OK) rc = curl_easy_perform(h);
  return rc;
}
