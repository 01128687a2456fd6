// The system's own simple HTTP GET for short text replies (WinINet on Windows).
#pragma once
#include <cstddef>
#include <string>

namespace platform {

struct HttpGetTextLimits {
  unsigned connectTimeoutMs = 6000;
  unsigned receiveTimeoutMs = 6000;  // longest silence while waiting for data
  std::size_t maxBytes = 0;          // a longer reply fails; 0: no bound
  std::string caFile;                // extra trusted CA (PEM) where the system lets us add one
};

// 0 when the server answered 200 and the whole body was read into `out`, else -1.
int HttpGetText(const std::string& url, std::string& out, const HttpGetTextLimits& limits);

}  // namespace platform
