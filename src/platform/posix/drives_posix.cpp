/*
 * Works out the fixed drives, the drive that holds a path, free space and bus type from
 * /proc/self/mountinfo and the sysfs block devices. Mount entries are re-read on every call. A
 * mount's major:minor number links it to its /sys/dev/block entry, which gives the removable flag
 * and the device path.
 */
#include "platform/drives.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace platform {
namespace {

struct Mount {
  std::string device;  // major:minor
  std::string fsRoot;  // the part of the file system mounted here
  fs::path point;
};

// Octal escapes of mountinfo (\040 for a blank) undone.
std::string Unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Each backslash is taken together with the next three characters as an octal byte, so \040 is
    // 32, a blank.
    if (s[i] == '\\' && i + 3 < s.size()) {
      const int v = (s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0');
      out += static_cast<char>(v);
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::vector<Mount> Mounts() {
  std::vector<Mount> mounts;
  std::ifstream in("/proc/self/mountinfo");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point;
    // The mountinfo fields, in order, are mount id, parent id, major:minor, root within the file
    // system and mount point. Lines with fewer fields are skipped.
    if (fields >> id >> parent >> device >> root >> point) mounts.push_back({device, Unescape(root), Unescape(point)});
  }
  return mounts;
}

fs::path SysfsDevice(const std::string& device) {
  std::error_code ec;
  // Canonicalizing resolves the /sys/dev/block link to the device's own directory. A failure gives
  // an empty path.
  fs::path p = fs::canonical(fs::path("/sys/dev/block") / device, ec);
  return ec ? fs::path() : p;
}

// A partition's removable flag sits on its disk, one level up.
bool Removable(const fs::path& sysfs) {
  for (const fs::path& dir : {sysfs, sysfs.parent_path()}) {
    std::ifstream in(dir / "removable");
    char flag = 0;
    if (in >> flag) return flag == '1';
  }
  return false;
}

}  // namespace

std::optional<std::uint64_t> FreeBytesForCaller(const fs::path& path) {
  struct statvfs st {};
  if (::statvfs(path.c_str(), &st) != 0) return std::nullopt;
  // f_bavail counts the blocks available to an unprivileged caller, in units of f_frsize.
  return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
}

std::vector<fs::path> FixedDrives() {
  std::vector<fs::path> drives;
  std::vector<std::string> seen;
  for (const Mount& m : Mounts()) {
    if (m.fsRoot != "/" || m.device.rfind("0:", 0) == 0) continue;  // bind mounts, virtual file systems
    // A device mounted more than once is listed once, under its first mount point.
    if (std::find(seen.begin(), seen.end(), m.device) != seen.end()) continue;
    const fs::path sysfs = SysfsDevice(m.device);
    if (sysfs.empty() || Removable(sysfs)) continue;
    seen.push_back(m.device);
    drives.push_back(m.point);
  }
  return drives;
}

// The longest mount point that is a prefix of the path, compared part by part.
fs::path DriveOf(const fs::path& path) {
  std::error_code ec;
  const fs::path full = fs::weakly_canonical(fs::absolute(path, ec), ec);
  fs::path best;
  std::size_t bestParts = 0;
  for (const Mount& m : Mounts()) {
    auto a = m.point.begin(), b = full.begin();
    std::size_t parts = 0;
    while (a != m.point.end() && b != full.end() && *a == *b) ++a, ++b, ++parts;
    // With >=, a later mountinfo entry of equal length wins. Example: with "/" and "/home", the
    // path "/home/u/x" matches 2 parts of "/home" against 1 of "/", so "/home" is returned.
    if (a == m.point.end() && (best.empty() || parts >= bestParts)) {
      best = m.point;
      bestParts = parts;
    }
  }
  return best;
}

int DriveBusType(const fs::path& drive) {
  for (const Mount& m : Mounts())
    if (m.point == drive) return BusTypeOfDevicePath(SysfsDevice(m.device).string());
  // Returns 0 when no mount point equals the drive exactly.
  return 0;
}

}  // namespace platform
