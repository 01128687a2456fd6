/*
 * Sends one POST with a fresh easy handle and collects the reply text through the TextReply hook.
 * The handle is freed at every return.
 */
#include "net/libcurl_tool.h"
#include "net/text_reply.h"
#include "net/transfer_profiles.h"
#include "system/logging.h"

namespace {

// Takes the result of curl_easy_init and cleans it up when the scope ends, which covers the early
// return too.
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
  // The size is set explicitly so the body is sent exactly as long as the string.
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  // libcurl does not copy this buffer; body stays alive for the whole call, through
  // curl_easy_perform.
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.c_str());
  qmnet::TextReply reply{&response};
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &qmnet::AppendTextReply);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply);
  CURLcode rc = applyTls(h, caFile);
  if (rc == CURLE_OK) rc = curl_easy_perform(h);
  // An over-long reply is only logged; the return code still comes from the transfer.
  if (reply.tooLong) qmnet::LogTooLongReply(url);
  return rc;
}
