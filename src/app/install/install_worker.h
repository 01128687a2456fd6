// The install worker: one thread per install attempt, from the refresh of the product record to
// the hand-over for the product's start. It reaches the window only through IInstallWindow.
#pragma once
#include "app/install/worker_environment.h"
#include "app/install_window.h"

namespace app {

// -1 when the attempt stopped on a failure, 1 after a package that is not a program was
// downloaded, 0 after a completed install.
int InstallThreadFunc(IInstallWindow& window);
int InstallThreadFunc(IInstallWindow& window, const WorkerEnvironment& environment);

}  // namespace app
