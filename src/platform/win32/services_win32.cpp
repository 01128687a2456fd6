/*
 * Wraps the Windows service control manager behind the portable ServiceManager and Service
 * interfaces. OpenServiceManager opens the active services database with full access and gives the
 * handle to Scm. Scm opens named services as ScmService objects. Each object owns one handle and
 * closes it in its destructor. A null result from OpenServiceManager or FindService means that
 * open failed.
 */
#include "platform/services.h"

#include <windows.h>
#include <winsvc.h>

namespace platform {
namespace {

class ScmService : public Service {
 public:
  explicit ScmService(SC_HANDLE h) : m_handle(h) {}
  ~ScmService() override { CloseServiceHandle(m_handle); }

  // Reads the process form of the status so that the wait hint comes with it. States outside the
  // four the portable enum names, such as the paused ones, map to Other.
  std::optional<ServiceStatus> QueryStatus() override {
    SERVICE_STATUS_PROCESS raw{};
    DWORD needed = 0;
    if (!QueryServiceStatusEx(m_handle, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&raw), sizeof raw, &needed))
      return std::nullopt;
    ServiceStatus status;
    status.waitHintMs = raw.dwWaitHint;
    switch (raw.dwCurrentState) {
      case SERVICE_STOPPED: status.state = ServiceState::Stopped; break;
      case SERVICE_START_PENDING: status.state = ServiceState::StartPending; break;
      case SERVICE_STOP_PENDING: status.state = ServiceState::StopPending; break;
      case SERVICE_RUNNING: status.state = ServiceState::Running; break;
      default: status.state = ServiceState::Other; break;
    }
    return status;
  }

  // True only when the stop control was accepted. The service may still be stopping afterwards,
  // which QueryStatus reports as StopPending.
  bool Stop() override {
    SERVICE_STATUS status{};
    return ControlService(m_handle, SERVICE_CONTROL_STOP, &status) != 0;
  }

 private:
  SC_HANDLE m_handle;
};

class Scm : public ServiceManager {
 public:
  explicit Scm(SC_HANDLE h) : m_handle(h) {}
  ~Scm() override { CloseServiceHandle(m_handle); }

  std::unique_ptr<Service> FindService(const std::wstring& name) override {
    // Null when the service does not exist or the access is refused. From here on, the returned
    // object owns the handle.
    SC_HANDLE h = OpenServiceW(m_handle, name.c_str(), SERVICE_ALL_ACCESS);
    if (!h) return nullptr;
    return std::make_unique<ScmService>(h);
  }

 private:
  SC_HANDLE m_handle;
};

}  // namespace

std::unique_ptr<ServiceManager> OpenServiceManager() {
  SC_HANDLE h = OpenSCManagerW(nullptr, SERVICES_ACTIVE_DATABASEW, SC_MANAGER_ALL_ACCESS);
  if (!h) return nullptr;
  return std::make_unique<Scm>(h);
}

}  // namespace platform
