/*
 * Provides the default InstallMachine, which forwards each query to the platform layer. It also
 * holds the process-wide switch that Machine() reads, so the checks can be run against a fake.
 */
#include "system/install_machine.h"

#include <atomic>

#include "platform/drives.h"
#include "platform/folders.h"

namespace FuntionImpl {
namespace {

class PlatformMachine : public InstallMachine {
 public:
  std::filesystem::path TempFolder() override { return platform::TempFolder(); }
  std::filesystem::path DriveOf(const std::filesystem::path& path) override { return platform::DriveOf(path); }
  std::optional<std::uint64_t> FreeBytes(const std::filesystem::path& drive) override {
    return platform::FreeBytesForCaller(drive);
  }
  std::vector<std::filesystem::path> FixedDrives() override { return platform::FixedDrives(); }
  int BusType(const std::filesystem::path& drive) override { return platform::DriveBusType(drive); }
  std::unique_ptr<platform::ServiceManager> OpenServiceManager() override { return platform::OpenServiceManager(); }
};

PlatformMachine g_platform;
// Starts at the platform instance, which lives for the whole program. SetMachine(nullptr) points
// it back there, so Machine() never dereferences null.
std::atomic<InstallMachine*> g_machine{&g_platform};

}  // namespace

InstallMachine& Machine() { return *g_machine.load(); }
void SetMachine(InstallMachine* machine) { g_machine = machine ? machine : &g_platform; }

}  // namespace FuntionImpl
