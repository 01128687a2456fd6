// Checks that the machine can take the product, made before and during an installation.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "system/install_host.h"

namespace FuntionImpl {

// The product's program is not running (installation may go on); false after the box.
bool AppIsRunning(InstallHost& host);
// Space and install folder are fine; sets the window's install folder and shows the next page.
bool CheckBeforeInstall(InstallHost& host);
// 1 enough, -1 download drive short, -2 install drive short (freeBytes then holds its free bytes).
int EnoughFreeSpace(InstallHost& host, bool checkDownloadDrive, std::int64_t requiredBytes, std::uint64_t& freeBytes);
// Moves the path to the fixed, non-USB drive with the most free space.
void MoveToLargestDrive(std::wstring& path);
int GetDriveBusType(const std::filesystem::path& drive);
// A reboot-pending rename names the folder.
bool IsPendingRenamePath(const std::wstring& folder);

// How long StopProductService waits for a stopping service in all.
inline constexpr unsigned kServiceStopLimitMs = 30000;
// 0 done or nothing to do; 1 no service manager; 2 service not found; 3 status query failed;
// 4 stop refused.
int StopProductService(InstallHost& host);

// Text values under the product's uninstall key of the local machine.
bool ReadUninstallValue(InstallHost& host, const std::wstring& name, std::wstring& value);
bool WriteUninstallValue(InstallHost& host, const std::wstring& name, const std::wstring& value);
// The count of CDN failures kept in "RequestTooMuchTimes".
bool IncreaseRequestCount(InstallHost& host);
bool IsCdnForbidden(InstallHost& host);

// The product in the folder needs a newer .NET Framework 4 than the machine has.
bool WillShowNetFrameCheck(const std::wstring& installFolder);
// Low 32 bits of the file's size; 0 when it cannot be read.
std::uint32_t GetFileSizeOf(const std::filesystem::path& file);

}  // namespace FuntionImpl
