/*
 * Runs each GET or POST on a fresh libcurl easy handle made for the calling thread and freed when
 * the request ends. Status and text are stored per thread, so concurrent callers see only their
 * own replies, while received bytes are counted for the whole process. One mutex guards the handle
 * map, another the replies and proxy. A global flag checked in the write callback stops every
 * transfer.
 */
#include "weblog/curl_http_client.h"

#include "net/text_reply.h"
#include "net/tls_policy.h"
#include "weblog/library_log.h"
#include "weblog/request_trace.h"
#include "weblog/time_limits.h"

namespace weblog {

std::atomic<bool> g_cancelTransfers{false};

namespace {

std::mutex g_receivedMutex;  // guards g_received
long long g_received = 0;

struct Sink {
  qmnet::TextReply reply;
};

// Returning 0 makes libcurl end the transfer with a write error, so the cancel flag stops each
// transfer at its next chunk of data.
size_t WriteReply(char* data, size_t size, size_t count, void* user) {
  if (g_cancelTransfers.load()) return 0;
  const size_t taken = qmnet::AppendTextReply(data, size, count, &static_cast<Sink*>(user)->reply);
  std::lock_guard<std::mutex> lock(g_receivedMutex);
  g_received += static_cast<long long>(taken);
  return taken;
}

// Sets one option; a failure writes the step's line and stops the request.
template <class T>
bool Set(CURL* h, CURLoption option, T value, const char* failureLine, int& rc) {
  // rc keeps the failing code, which request returns. Returning false cuts the chain short, so no
  // later option is set.
  rc = curl_easy_setopt(h, option, value);
  if (rc == CURLE_OK) return true;
  LogFailure(failureLine, rc);
  return false;
}

}  // namespace

long long ReceivedBytes() {
  std::lock_guard<std::mutex> lock(g_receivedMutex);
  return g_received;
}

CurlHttpClient::~CurlHttpClient() {
  std::lock_guard<std::mutex> lock(m_handleMutex);
  for (auto& [id, h] : m_handles) curl_easy_cleanup(h);
}

void CurlHttpClient::SetProxy(const std::string& proxy) {
  std::lock_guard<std::mutex> lock(m_replyMutex);
  m_proxy = proxy;
}

long CurlHttpClient::GetResponseCode() const {
  std::lock_guard<std::mutex> lock(m_replyMutex);
  auto it = m_replies.find(std::this_thread::get_id());
  return it == m_replies.end() ? 0 : it->second.status;
}

std::string CurlHttpClient::GetResponse() const {
  std::lock_guard<std::mutex> lock(m_replyMutex);
  auto it = m_replies.find(std::this_thread::get_id());
  return it == m_replies.end() ? std::string() : it->second.text;
}

CURL* CurlHttpClient::takeHandle() {
  CURL* h = curl_easy_init();
  if (!h) return nullptr;
  std::lock_guard<std::mutex> lock(m_handleMutex);
  // A handle the thread still holds in its slot is freed before the new one takes its place.
  CURL*& slot = m_handles[std::this_thread::get_id()];
  if (slot) curl_easy_cleanup(slot);
  slot = h;
  return h;
}

void CurlHttpClient::releaseHandle() {
  std::lock_guard<std::mutex> lock(m_handleMutex);
  auto it = m_handles.find(std::this_thread::get_id());
  if (it == m_handles.end()) return;
  curl_easy_cleanup(it->second);
  m_handles.erase(it);
}

int CurlHttpClient::Get(const std::string& url, const std::string& headerLine) {
  return request(url, headerLine, nullptr);
}

int CurlHttpClient::Post(const std::string& url, const std::string& headerLine, const std::string& body) {
  return request(url, headerLine, &body);
}

int CurlHttpClient::request(const std::string& url, const std::string& headerLine, const std::string* body) {
  TraceRequest({body ? "POST" : "GET", url, headerLine, body ? *body : std::string()});
  CURL* h = takeHandle();
  if (!h) {
    LogFailure("Failed to create CURL connection\n", 0);
    return CURLE_FAILED_INIT;
  }
  // The proxy is read once under the lock, so the whole request uses one value even if another
  // thread calls SetProxy.
  std::string proxy;
  {
    std::lock_guard<std::mutex> lock(m_replyMutex);
    proxy = m_proxy;
  }
  Sink sink;
  std::string text;
  sink.reply.out = &text;
  curl_slist* headers = headerLine.empty() ? nullptr : curl_slist_append(nullptr, headerLine.c_str());
  int rc = CURLE_OK;
  long status = 0;
  // NOSIGNAL keeps libcurl from using signals for timeouts, as many threads share the process. The
  // body size is set before POSTFIELDS, so the body is sent by length rather than up to a zero
  // byte; the body outlives perform.
  const bool ready =
      Set(h, CURLOPT_ACCEPT_ENCODING, "", "Failed to set CURLOPT_ACCEPT_ENCODING [%d]\n", rc) &&
      Set(h, CURLOPT_NOSIGNAL, 1L, "Failed to set CURLOPT_NOSIGNAL [%d]\n", rc) &&
      (proxy.empty() || Set(h, CURLOPT_PROXY, proxy.c_str(), "Failed to set CURLOPT_PROXY [%d]\n", rc)) &&
      Set(h, CURLOPT_CONNECTTIMEOUT_MS, long(ScaledMs(30000)), "Failed to set connection time out [%d]\n", rc) &&
      Set(h, CURLOPT_TIMEOUT_MS, long(ScaledMs(40000)), "Failed to set time out [%d]\n", rc) &&
      Set(h, CURLOPT_WRITEFUNCTION, &WriteReply, "Failed to set CURLOPT_WRITEFUNCTION [%d]\n", rc) &&
      Set(h, CURLOPT_FOLLOWLOCATION, 1L, "Failed to CURLOPT_FOLLOWLOCATION [%d]\n", rc) &&
      Set(h, CURLOPT_MAXREDIRS, 5L, "Failed to CURLOPT_FOLLOWLOCATION [%d]\n", rc) &&
      (rc = qmnet::ApplyTlsPolicy(h), rc == CURLE_OK) &&
      Set(h, CURLOPT_URL, url.c_str(), "Failed to set CURLOPT_URL [%d]\n", rc) &&
      Set(h, CURLOPT_HTTPHEADER, headers, "Failed to set CURLOPT_HTTPHEADER [%d]\n", rc) &&
      Set(h, CURLOPT_POST, body ? 1L : 0L, "Failed to set CURLOPT_POST [%d]\n", rc) &&
      (!body || (Set(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body->size()), "Failed to set CURLOPT_POSTFIELDS [%d]\n", rc) &&
                 Set(h, CURLOPT_POSTFIELDS, body->c_str(), "Failed to set CURLOPT_POSTFIELDS [%d]\n", rc))) &&
      Set(h, CURLOPT_WRITEDATA, &sink, "Failed to set CURLOPT_WRITEDATA [%d]\n", rc);
  if (ready) {
    rc = curl_easy_perform(h);
    if (rc != CURLE_OK) LogFailure("Failed to perform request [%d]\n", rc);
    // The status is read only after a successful transfer; otherwise it stays 0.
    if (rc == CURLE_OK && (rc = curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status)) != CURLE_OK)
      LogFailure("Failed to perform request [%d]\n", rc);
  }
  if (sink.reply.tooLong) qmnet::LogTooLongReply(url);
  // The header list must live through perform, so it is freed only now. Freeing a null list does
  // nothing.
  curl_slist_free_all(headers);
  {
    std::lock_guard<std::mutex> lock(m_replyMutex);
    // The reply is stored even on failure, with status 0 and whatever text arrived, replacing the
    // thread's previous reply.
    m_replies[std::this_thread::get_id()] = Reply{std::move(text), status};
  }
  releaseHandle();
  return rc;
}

}  // namespace weblog
