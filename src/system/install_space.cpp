/*
 * Decides whether the drives can hold the download and the installed product, moves the install
 * folder to a roomier fixed drive when they cannot, and settles the final install folder before
 * the window moves on. CheckBeforeInstall drives the rest. It calls EnoughFreeSpace; on an
 * install-drive shortage it calls MoveToLargestDrive and checks once more; then it validates and
 * completes the folder. Every drive fact comes from Machine(), so a fake machine replaces them all
 * at once.
 */
#include <filesystem>
#include <string>

#include "platform/drives.h"
#include "system/install_checks.h"
#include "system/install_machine.h"
#include "system/logging.h"
#include "system/quoted_value.h"
#include "system/text_helpers.h"
#include "telemetry/event_log.h"
#include "telemetry/event_names.h"

namespace fs = std::filesystem;
namespace names = telemetry::names;

namespace FuntionImpl {
namespace {

constexpr wchar_t kSeparator = fs::path::preferred_separator;

// A drive whose free space cannot be read counts as enough.
bool Short(const std::optional<std::uint64_t>& free, std::uint64_t needed) { return free && *free <= needed; }

}  // namespace

int EnoughFreeSpace(InstallHost& host, bool checkDownloadDrive, std::int64_t requiredBytes, std::uint64_t& freeBytes) {
  // A need of zero bytes passes at once without touching any drive. A negative size is treated as
  // 0, so then only a drive with exactly 0 free bytes is short.
  if (requiredBytes == 0) return 1;
  const std::uint64_t size = requiredBytes > 0 ? static_cast<std::uint64_t>(requiredBytes) : 0;
  InstallMachine& machine = Machine();
  // The drive is known even when its space is not checked: package and program may still share it.
  const fs::path downloadDrive = machine.DriveOf(machine.TempFolder());
  if (checkDownloadDrive) {
    const std::optional<std::uint64_t> free = machine.FreeBytes(downloadDrive);
    // Free space equal to the need counts as short. freeBytes is written only on a shortage.
    if (Short(free, size)) {
      freeBytes = *free;
      LOG(INFO) << " PC space not enough1: " << *free << "<=" << size;
      telemetry::LogEvent(names::kOther, names::kFlowError, names::kDL008, false);
      telemetry::LogEvent(names::kOther, names::kNoEnoughSpace, ("download_" + std::to_string(*free)).c_str(), false);
      return -1;
    }
  }
  const fs::path installDrive = machine.DriveOf(fs::path(host.GetInstallPath()));
  // The install drive must hold three times the package when it is also the download drive, and
  // twice otherwise. For example, 1 GB needed with 2.5 GB free on a shared drive returns -2.
  const std::uint64_t factor = !installDrive.empty() && installDrive == downloadDrive ? 3 : 2;
  const std::optional<std::uint64_t> free = machine.FreeBytes(installDrive);
  if (Short(free, size * factor)) {
    freeBytes = *free;
    LOG(INFO) << " PC space not enough2: " << *free << "<=" << size * factor;
    return -2;
  }
  return 1;
}

void MoveToLargestDrive(std::wstring& path) {
  InstallMachine& machine = Machine();
  fs::path best;
  std::uint64_t bestFree = 0;
  for (const fs::path& drive : machine.FixedDrives()) {
    // USB-bus drives are skipped, and so are drives whose free space cannot be read. On a tie, the
    // drive listed first is kept.
    if (machine.BusType(drive) == platform::kBusTypeUsb) continue;
    const std::optional<std::uint64_t> free = machine.FreeBytes(drive);
    if (free && (best.empty() || *free > bestFree)) {
      best = drive;
      bestFree = *free;
    }
  }
  if (best.empty()) return;
  // Whatever follows the drive part stays: "C:\A\B" becomes "D:\A\B", "/mnt/a/A/B" "/mnt/b/A/B".
  const std::wstring drive = machine.DriveOf(fs::path(path)).wstring();
  // A path that does not start with its own drive text is left unchanged.
  if (drive.empty() || path.compare(0, drive.size(), drive) != 0) return;
  std::wstring rest = path.substr(drive.size());
  while (!rest.empty() && (rest.front() == L'\\' || rest.front() == L'/')) rest.erase(0, 1);
  std::wstring root = best.wstring();
  if (root.empty() || root.back() != kSeparator) root += kSeparator;
  path = root + rest;
}

int GetDriveBusType(const fs::path& drive) { return Machine().BusType(drive); }

bool CheckBeforeInstall(InstallHost& host) {
  // Space is checked only when the download fields came from the server; otherwise the folder
  // checks run alone.
  if (host.LoadedFromServer()) {
    std::uint64_t free = 0;
    int r = EnoughFreeSpace(host, true, host.FileSize(), free);
    // Only an install-drive shortage moves the folder and triggers a second check; a
    // download-drive shortage goes straight to the box.
    if (r == -2) {
      std::wstring folder = host.GetInstallPath();
      MoveToLargestDrive(folder);
      host.SetInstallPath(folder);
      r = EnoughFreeSpace(host, true, host.FileSize(), free);
      if (r == -2) {
        telemetry::LogEvent(names::kOther, names::kFlowError, names::kDL008, false);
        telemetry::LogEvent(names::kOther, names::kNoEnoughSpace, ("install_" + std::to_string(free)).c_str(), false);
      }
    }
    if (r != 1) {
      host.ShowMessageBox(kMsgNoEnoughSpace);
      return false;
    }
  }
  const auto refuseFolder = [&host] {
    telemetry::LogEvent(names::kOther, names::kFlowError, names::kDL009, false);
    host.ShowMessageBox(kMsgPathError);
    return false;
  };
  std::wstring folder = host.GetInstallPath();
  // The folder goes into the installer's command line between quotes; a quote in it would end
  // them and turn the rest into installer switches. Checked before anything is made on disk.
  if (folder.find(L'"') != std::wstring::npos) return refuseFolder();
  std::error_code ec;
  fs::create_directories(fs::path(folder), ec);
  if (!fs::is_directory(fs::path(folder), ec)) return refuseFolder();
  // A folder named in a pending rename gets " 1", " 2" and so on appended, and the first suffix
  // not pending wins. The suffixed folder is not created here.
  if (IsPendingRenamePath(folder)) {
    telemetry::LogEvent(names::kOther, names::kProcessNeedRestartSign, "", false);
    for (int n = 1;; ++n) {
      const std::wstring candidate = folder + L" " + std::to_wstring(n);
      if (!IsPendingRenamePath(candidate)) {
        folder = candidate;
        break;
      }
    }
  }
  const std::wstring name = host.SoftwareName();
  // The product name is appended unless it already occurs somewhere in the path, as a
  // case-sensitive substring.
  if (folder.find(name) == std::wstring::npos) {
    if (folder.empty() || folder.back() != kSeparator) folder += kSeparator;
    folder += name;
  }
  // A trailing backslash would escape the closing quote of the same command-line value.
  if (!IsQuotableValue(folder)) return refuseFolder();
  host.SetInstallPath(folder);
  // The final folder is stored before both tab layouts switch to page 1.
  host.SelectPage("main_tablayout", 1);
  host.SelectPage("page_layout", 1);
  return true;
}

}  // namespace FuntionImpl
