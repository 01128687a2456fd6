// The system's service manager.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class ServiceState { Stopped, StartPending, StopPending, Running, Other };

struct ServiceStatus {
  ServiceState state = ServiceState::Other;
  std::uint32_t waitHintMs = 0;  // how long the service expects its pending change to take
};

class Service {
 public:
  virtual ~Service() = default;
  virtual std::optional<ServiceStatus> QueryStatus() = 0;
  virtual bool Stop() = 0;  // false when the manager refused the request
};

class ServiceManager {
 public:
  virtual ~ServiceManager() = default;
  // Null when there is no such service.
  virtual std::unique_ptr<Service> FindService(const std::wstring& name) = 0;
};

// Null when the system has no service manager this program can use.
std::unique_ptr<ServiceManager> OpenServiceManager();

}  // namespace platform
