// The machine facts the install target checks read: drives, free space and the service manager.
// The platform answers by default; tests put a fake in its place.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/services.h"

namespace FuntionImpl {

class InstallMachine {
 public:
  virtual ~InstallMachine() = default;
  virtual std::filesystem::path TempFolder() = 0;
  virtual std::filesystem::path DriveOf(const std::filesystem::path& path) = 0;
  virtual std::optional<std::uint64_t> FreeBytes(const std::filesystem::path& drive) = 0;
  virtual std::vector<std::filesystem::path> FixedDrives() = 0;
  virtual int BusType(const std::filesystem::path& drive) = 0;
  virtual std::unique_ptr<platform::ServiceManager> OpenServiceManager() = 0;
};

// Never null. Replaced only before the checks run on other threads (tests).
InstallMachine& Machine();
void SetMachine(InstallMachine* machine);  // null restores the platform's

}  // namespace FuntionImpl
