/*
 * Answers questions about disks: the free space the calling user may use, the fixed drive roots,
 * the drive part of a path, and the storage bus type of a drive. The bus type comes from opening
 * the volume device and asking for its device descriptor. Each failure along that path returns 0.
 */
#include "platform/drives.h"

#include <windows.h>
#include <winioctl.h>

namespace fs = std::filesystem;

namespace platform {

std::optional<std::uint64_t> FreeBytesForCaller(const fs::path& path) {
  ULARGE_INTEGER free{};
  // The second argument is the space available to the caller, which disk quotas can make smaller
  // than the disk's total free space.
  if (!GetDiskFreeSpaceExW(path.c_str(), &free, nullptr, nullptr)) return std::nullopt;
  return free.QuadPart;
}

std::vector<fs::path> FixedDrives() {
  std::vector<fs::path> drives;
  const DWORD mask = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    if (!(mask & (1u << i))) continue;
    const std::wstring root = {static_cast<wchar_t>(L'A' + i), L':', L'\\'};
    if (GetDriveTypeW(root.c_str()) == DRIVE_FIXED) drives.emplace_back(root);
  }
  return drives;
}

fs::path DriveOf(const fs::path& path) {
  const std::wstring text = path.wstring();
  // Keeps the first two characters, so C:\data\x gives C:. It does not check that they are a
  // letter and a colon.
  return text.size() >= 2 ? fs::path(text.substr(0, 2)) : fs::path();
}

int DriveBusType(const fs::path& drive) {
  const std::wstring text = drive.wstring();
  if (text.empty()) return 0;
  const wchar_t letter = text[0];
  if (!((letter >= L'A' && letter <= L'Z') || (letter >= L'a' && letter <= L'z'))) return 0;
  // For example, letter d opens \\?\d:, which is the volume device itself rather than its root
  // folder.
  const std::wstring device = std::wstring(L"\\\\?\\") + letter + L":";
  HANDLE h = CreateFileW(device.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  STORAGE_PROPERTY_QUERY query{};
  query.PropertyId = StorageDeviceProperty;
  query.QueryType = PropertyStandardQuery;
  alignas(STORAGE_DEVICE_DESCRIPTOR) BYTE buffer[1024] = {};
  DWORD returned = 0;
  int bus = 0;
  // The descriptor is read only if enough bytes came back to cover the BusType field.
  if (DeviceIoControl(h, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, buffer, sizeof buffer, &returned, nullptr) &&
      returned >= offsetof(STORAGE_DEVICE_DESCRIPTOR, BusType) + sizeof(STORAGE_BUS_TYPE))
    bus = static_cast<int>(reinterpret_cast<const STORAGE_DEVICE_DESCRIPTOR*>(buffer)->BusType);
  CloseHandle(h);
  return bus;
}

}  // namespace platform
