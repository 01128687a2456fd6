/*
 * Checks for a running copy of the product and stops the product's service before installing.
 */
#include <algorithm>
#include <string>

#include "platform/process_list.h"
#include "system/install_checks.h"
#include "system/install_machine.h"
#include "system/logging.h"
#include "system/pause.h"
#include "system/text_helpers.h"

namespace FuntionImpl {

bool AppIsRunning(InstallHost& host) {
  const std::wstring expected = host.ProcessName();
  const std::optional<std::vector<platform::ProcessEntry>> processes = platform::ProcessSnapshot();
  // An unreadable process list returns false with no box, the same answer as a running copy.
  if (!processes) return false;
  for (const platform::ProcessEntry& p : *processes) {
    // The executable name must match the record's process name exactly, including case. The first
    // match shows the box once and ends the search.
    if (p.exeFile != expected) continue;
    LOG(INFO) << WideToAnsi(p.exeFile) << "," << WideToAnsi(expected) << "ID:" << p.id;
    host.ShowMessageBox(kMsgAppExist);
    return false;
  }
  return true;
}

int StopProductService(InstallHost& host) {
  const wchar_t* name = nullptr;
  // Only products 6 and 105 have a service; any other id returns 0 without opening the service
  // manager.
  switch (host.SoftwareId()) {
    case 6: name = L"QuillmarkWinAdService"; break;
    case 105: name = L"QuillmarkDataRecoveryService"; break;
    default: return 0;
  }
  std::unique_ptr<platform::ServiceManager> manager = Machine().OpenServiceManager();
  if (!manager) return 1;
  std::unique_ptr<platform::Service> service = manager->FindService(name);
  if (!service) return 2;
  std::optional<platform::ServiceStatus> status = service->QueryStatus();
  if (!status) return 3;
  // A service that is already stopping is not told to stop again, but it is still waited for.
  if (status->state == platform::ServiceState::Running && !service->Stop()) return 4;
  // A service that never reports stopped must not hold the window for ever.
  unsigned waited = 0;
  // A failed status query ends the wait, and the call still returns 0.
  while ((status = service->QueryStatus()) && status->state != platform::ServiceState::Stopped) {
    if (waited >= kServiceStopLimitMs) {
      LOG(INFO) << " StopProductService: still not stopped after " << waited << " ms";
      break;
    }
    // Each pause is the service's wait hint, at least 100 ms and no more than what is left of the
    // limit. A hint of 0 gives 100 ms pauses. A hint of 45000 gives one pause of 30000 ms, after
    // which the next check logs and stops waiting.
    const unsigned hint = std::min(std::max<unsigned>(status->waitHintMs, 100), kServiceStopLimitMs - waited);
    Pause(hint);
    waited += hint;
  }
  return 0;
}

}  // namespace FuntionImpl
