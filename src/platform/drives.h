// Drives: on Windows lettered volumes, elsewhere the mount points of block devices.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// Bytes the calling user may still write on the drive holding the path.
std::optional<std::uint64_t> FreeBytesForCaller(const std::filesystem::path& path);

// Roots of the fixed drives ("C:\" on Windows; mount points of non-removable block devices
// elsewhere), in the system's order.
std::vector<std::filesystem::path> FixedDrives();

// The drive part of a path: its first two characters ("C:") on Windows, the mount point that holds
// it elsewhere. Empty when there is none.
std::filesystem::path DriveOf(const std::filesystem::path& path);

// Storage bus type of a drive as Windows numbers it (USB = 7); 0 when unknown. On Windows the
// drive is given by its letter (the first character; anything but A-Z, a-z gives 0).
inline constexpr int kBusTypeUsb = 7;
int DriveBusType(const std::filesystem::path& drive);

// The bus type a sysfs device path (/sys/devices/...) stands for; 0 when it names none.
int BusTypeOfDevicePath(std::string_view sysfsPath);

}  // namespace platform
