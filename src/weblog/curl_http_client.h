// The reporting library's HTTP client: one object for many threads; each request has its own
// transfer handle and each thread its own last reply.
#pragma once
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <curl/curl.h>

namespace weblog {

// Set to abort every transfer of the library in flight.
extern std::atomic<bool> g_cancelTransfers;
// Bytes received by all clients of the process.
long long ReceivedBytes();

class CurlHttpClient {
 public:
  CurlHttpClient() = default;
  ~CurlHttpClient();
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  // libcurl result codes; 0 success.
  int Get(const std::string& url, const std::string& headerLine);
  int Post(const std::string& url, const std::string& headerLine, const std::string& body);
  // Used by every later request; empty: none.
  void SetProxy(const std::string& proxy);
  // The calling thread's last request: 0 and empty when it made none.
  long GetResponseCode() const;
  std::string GetResponse() const;

 private:
  struct Reply {
    std::string text;
    long status = 0;
  };
  int request(const std::string& url, const std::string& headerLine, const std::string* body);
  CURL* takeHandle();
  void releaseHandle();

  std::map<std::thread::id, CURL*> m_handles;  // guarded by m_handleMutex
  mutable std::mutex m_replyMutex;            // guards m_replies and m_proxy
  std::map<std::thread::id, Reply> m_replies;
  std::string m_proxy;
  std::mutex m_handleMutex;
};

}  // namespace weblog
