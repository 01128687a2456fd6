// Drives, the process list and the service manager as both systems give them.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/drives.h"
#include "platform/folders.h"
#include "platform/process_list.h"
#include "platform/services.h"
#include "support/temp_dir.h"
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

std::uint32_t OwnId() {
#ifdef _WIN32
  return GetCurrentProcessId();
#else
  return static_cast<std::uint32_t>(getpid());
#endif
}

// Passes only if some entry in the snapshot has both this program's own id and its file name, so a
// match on just one of the two does not count.
TEST(ProcessList, HoldsThisProgramByFileNameAndId) {
  const auto list = platform::ProcessSnapshot();
  ASSERT_TRUE(list);
  const std::wstring self = platform::ProgramPath().filename().wstring();
  bool found = false;
  // The `found ||` keeps the flag set once a match is seen; the loop still visits every entry.
  for (const platform::ProcessEntry& p : *list) found = found || (p.id == OwnId() && p.exeFile == self);
  EXPECT_TRUE(found);
}

TEST(Drives, ThePathsDriveHoldsItAndHasSpace) {
  qmtest::TempDir dir;
  const fs::path drive = platform::DriveOf(dir.path() / "not" / "made" / "yet");
  ASSERT_FALSE(drive.empty());
#ifdef _WIN32
  // On Windows the drive is the letter and colon only, for example "C:".
  EXPECT_EQ(drive.wstring().size(), 2u);
#endif
  EXPECT_EQ(platform::DriveOf(dir.path()), drive);
  const auto free = platform::FreeBytesForCaller(drive);
  ASSERT_TRUE(free);
  EXPECT_GT(*free, 0u);
  // A path that does not exist gives no free-space figure, unlike the drive that holds it.
  EXPECT_FALSE(platform::FreeBytesForCaller(dir.path() / "missing"));
  for (const fs::path& fixed : platform::FixedDrives()) {
    EXPECT_TRUE(platform::FreeBytesForCaller(fixed)) << fixed;
    // The expected drive of a fixed drive is "C:" for a root such as "C:\" (three characters, so
    // cut to two). A longer path, such as a mount point, is expected back whole. A root of three
    // characters or fewer is cut to its first two, so "/" stays "/".
    EXPECT_EQ(platform::DriveOf(fixed), fixed.wstring().substr(0, fixed.wstring().size() > 3 ? std::wstring::npos : 2));
  }
  // A path that names no drive gives bus type 0.
  EXPECT_EQ(platform::DriveBusType(fs::path("1")), 0);
}

// The expected number is chosen by what the sysfs path passes through: usb, ata, nvme, virtio,
// mmc, a loop device or a bare SCSI host. The first path has both usb and host segments and
// expects a different number from the bare host path, so usb must be recognised before host. An
// empty path and a device-mapper path give 0.
TEST(Drives, BusTypesFromSysfsDevicePaths) {
  const struct {
    const char* path;
    int bus;
  } cases[] = {
      {"/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host4/target4:0:0/4:0:0:0/block/sdb/sdb1", 7},
      {"/sys/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda/sda2", 11},
      {"/sys/devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1/nvme0n1p3", 17},
      {"/sys/devices/pci0000:00/0000:00:04.0/virtio1/block/vda/vda1", 14},
      {"/sys/devices/platform/soc/mmc_host/mmc0/mmc0:0001/block/mmcblk0/mmcblk0p1", 12},
      {"/sys/devices/virtual/block/loop0", 15},
      {"/sys/devices/pci0000:00/0000:00:10.0/host2/target2:0:0/2:0:0:0/block/sdc", 1},
      {"", 0},
      {"/sys/devices/virtual/block/dm-0", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::BusTypeOfDevicePath(c.path), c.bus) << c.path;
}

#ifndef _WIN32
TEST(Services, NoServiceManagerWithoutSystemd) {
  // With systemd present a manager may open, so the nullptr expectation only holds elsewhere.
  if (fs::exists("/run/systemd/system")) GTEST_SKIP() << "systemd runs this machine";
  EXPECT_EQ(platform::OpenServiceManager(), nullptr);
}
#endif

}  // namespace
