#include "platform/stop_request.h"

#include <signal.h>

#include <atomic>

namespace platform {

namespace {

// Written by the signal handler, read by any thread: a lock-free atomic is safe in both.
std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void OnStopSignal(int number) {
  int none = 0;
  if (!g_signal.compare_exchange_strong(none, number)) {
    ::signal(number, SIG_DFL);
    ::raise(number);
  }
}

}  // namespace

void CatchStopRequests() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

StopRequest PendingStopRequest() {
  switch (g_signal.load()) {
    case 0: return StopRequest::None;
    case SIGTERM: return StopRequest::Terminate;
    default: return StopRequest::Interrupt;
  }
}

}  // namespace platform
