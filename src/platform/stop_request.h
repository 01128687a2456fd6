// Requests from outside the process to stop: Ctrl-C at a terminal, or a termination request from the
// system or another program. A tool catches them to end its work in order.
#pragma once

namespace platform {

enum class StopRequest { None, Interrupt, Terminate };

// From now on the two requests are recorded instead of ending the process; a second request ends
// it the system's way, for a user who does not want to wait.
void CatchStopRequests();
// The first request received since CatchStopRequests; any thread may ask.
StopRequest PendingStopRequest();

}  // namespace platform
