#include "platform/stop_request.h"

#include <windows.h>

#include <atomic>

namespace platform {

namespace {

// Written by the console's handler thread, read by any thread.
std::atomic<int> g_request{0};

BOOL WINAPI OnConsoleEvent(DWORD event) {
  const StopRequest request =
      event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? StopRequest::Interrupt : StopRequest::Terminate;
  int none = 0;
  // A second request falls through to the default handler, which ends the process.
  return g_request.compare_exchange_strong(none, static_cast<int>(request)) ? TRUE : FALSE;
}

}  // namespace

void CatchStopRequests() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

StopRequest PendingStopRequest() { return static_cast<StopRequest>(g_request.load()); }

}  // namespace platform
