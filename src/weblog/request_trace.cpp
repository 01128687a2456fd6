#include "weblog/request_trace.h"

#include <mutex>

namespace weblog {
namespace {

RequestObserver g_observer;  // written before requests start, read by the senders
std::mutex g_traceMutex;     // one printed request at a time

}  // namespace

void SetRequestObserver(RequestObserver observer) { g_observer = std::move(observer); }

void TraceRequest(const RequestTrace& request) {
  if (!g_observer) return;
  std::lock_guard<std::mutex> lock(g_traceMutex);
  g_observer(request);
}

}  // namespace weblog
