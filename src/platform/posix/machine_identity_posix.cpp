/*
 * Collects values tied to this machine from statvfs, sysfs, procfs and /etc/machine-id, and makes
 * random GUIDs with OpenSSL. Each reader works on its own. Missing files read as empty lines, so
 * an unavailable source gives nullopt or an empty string, not an error.
 */
#include "platform/machine_identity.h"

#include <openssl/rand.h>
#include <sys/statvfs.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace platform {
namespace {

std::string FirstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

// The first line of the interface's sysfs address file must parse as six hex pairs. An all-zero
// address is treated as no address.
std::optional<std::array<unsigned char, 6>> AddressOf(const std::string& interface) {
  const std::string text = FirstLine("/sys/class/net/" + interface + "/address");
  std::array<unsigned int, 6> parts{};
  if (std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x", &parts[0], &parts[1], &parts[2], &parts[3], &parts[4],
                  &parts[5]) != 6)
    return std::nullopt;
  std::array<unsigned char, 6> mac{};
  bool zero = true;
  for (std::size_t i = 0; i < 6; ++i) {
    mac[i] = static_cast<unsigned char>(parts[i]);
    zero = zero && parts[i] == 0;
  }
  if (zero) return std::nullopt;
  return mac;
}

// The interface of the default route in /proc/net/route (destination 00000000).
std::string DefaultRouteInterface() {
  std::ifstream in("/proc/net/route");
  std::string line;
  // The first line is the column header and is skipped. The second field of each row is the
  // destination in hex.
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name, destination;
    if (fields >> name >> destination && destination == "00000000") return name;
  }
  return {};
}

}  // namespace

std::optional<std::uint32_t> SystemVolumeSerial() {
  struct statvfs st {};
  if (statvfs("/", &st) != 0) return std::nullopt;
  // Only the low 32 bits of the filesystem id are kept. A zero id is reported as absent.
  const auto serial = static_cast<std::uint32_t>(st.f_fsid);
  if (serial == 0) return std::nullopt;
  return serial;
}

std::optional<std::array<unsigned char, 6>> PrimaryAdapterAddress() {
  const std::string routed = DefaultRouteInterface();
  // The adapter of the default route is tried first. Otherwise the first non-virtual Ethernet-type
  // interface in directory order that has a non-zero address is used.
  if (!routed.empty())
    if (auto mac = AddressOf(routed)) return mac;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", ec)) {
    const std::string name = entry.path().filename().string();
    // Type 1 is Ethernet (wireless adapters report it too); virtual devices live under /sys/devices/virtual.
    if (FirstLine(entry.path() / "type") != "1") continue;
    if (std::filesystem::exists("/sys/devices/virtual/net/" + name, ec)) continue;
    if (auto mac = AddressOf(name)) return mac;
  }
  return std::nullopt;
}

std::string SystemVolumeId() {
  std::string id = FirstLine("/etc/machine-id");
  while (!id.empty() && (id.back() == ' ' || id.back() == '\r')) id.pop_back();
  return id;
}

std::optional<Guid> NewGuid() {
  unsigned char b[16];
  if (RAND_bytes(b, sizeof b) != 1) return std::nullopt;
  // Worked bits: b[6] of 0xA7 becomes 0x47, and b[8] of 0xF3 becomes 0xB3.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  Guid g;
  // The first eight bytes are read big-endian into data1, data2 and data3, and the last eight are
  // copied into data4 as they are.
  g.data1 = (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
  g.data2 = static_cast<std::uint16_t>((b[4] << 8) | b[5]);
  g.data3 = static_cast<std::uint16_t>((b[6] << 8) | b[7]);
  for (int i = 0; i < 8; ++i) g.data4[i] = b[8 + i];
  return g;
}

}  // namespace platform
