// Lets a tool see every request of the reporting library as it leaves (qmctl event prints them).
#pragma once
#include <functional>
#include <string>

namespace weblog {

struct RequestTrace {
  std::string method;  // "GET" or "POST"
  std::string url;
  std::string header;  // the one extra header line, may be empty
  std::string body;
};

using RequestObserver = std::function<void(const RequestTrace&)>;
// Set before any request starts; called on the sending thread.
void SetRequestObserver(RequestObserver observer);
void TraceRequest(const RequestTrace& request);

}  // namespace weblog
