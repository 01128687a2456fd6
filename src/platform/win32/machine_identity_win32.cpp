/*
 * Gathers values that identify the machine: the serial number of the volume holding the system
 * folder, the MAC address of a primary network adapter, the GUID inside the Windows volume's name,
 * and a fresh GUID. Each returns empty when its system call fails.
 */
#include "platform/machine_identity.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>
#include <objbase.h>

#include <cstring>
#include <vector>

namespace platform {
namespace {

std::optional<std::array<unsigned char, 6>> MacOf(const IP_ADAPTER_INFO& a) {
  if (a.AddressLength != 6) return std::nullopt;
  std::array<unsigned char, 6> mac{};
  std::memcpy(mac.data(), a.Address, 6);
  return mac;
}

}  // namespace

std::optional<std::uint32_t> SystemVolumeSerial() {
  char dir[MAX_PATH] = {};
  // The path must hold at least a drive root such as C:\, since its first three characters become
  // the root passed to GetVolumeInformationA.
  if (GetSystemDirectoryA(dir, MAX_PATH) < 3) return std::nullopt;
  const char root[4] = {dir[0], dir[1], dir[2], 0};
  DWORD serial = 0;
  if (!GetVolumeInformationA(root, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0)) return std::nullopt;
  return static_cast<std::uint32_t>(serial);
}

std::optional<std::array<unsigned char, 6>> PrimaryAdapterAddress() {
  ULONG size = 0;
  // The first call only reports the needed size, and it must come back as a buffer overflow.
  if (GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW || size == 0) return std::nullopt;
  std::vector<unsigned char> buffer(size);
  auto* list = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data());
  if (GetAdaptersInfo(list, &size) != NO_ERROR) return std::nullopt;
  DWORD best = 0;
  IPAddr target = 0;
  // Prefers the adapter Windows would route an outside IPv4 address through. Looking up the route
  // sends no traffic.
  if (InetPtonA(AF_INET, "8.8.8.8", &target) == 1 && GetBestInterface(target, &best) == NO_ERROR) {
    for (auto* a = list; a; a = a->Next)
      if (a->Index == best)
        if (auto mac = MacOf(*a)) return mac;
  }
  // Otherwise takes the first adapter with a 6-byte address that looks physical by its type or
  // description, skipping any whose description mentions Bluetooth or Virtual.
  for (auto* a = list; a; a = a->Next) {
    const bool kind = std::strstr(a->Description, "PCI") || a->Type == MIB_IF_TYPE_ETHERNET || a->Type == 71;
    if (!kind || std::strstr(a->Description, "Bluetooth") || std::strstr(a->Description, "Virtual")) continue;
    if (auto mac = MacOf(*a)) return mac;
  }
  return std::nullopt;
}

std::string SystemVolumeId() {
  char dir[MAX_PATH] = {};
  if (GetWindowsDirectoryA(dir, MAX_PATH) == 0) return {};
  // Only the drive letter of the Windows folder is kept, so C:\Windows gives C:\.
  const char root[4] = {dir[0], ':', '\\', 0};
  char name[MAX_PATH] = {};
  if (!GetVolumeNameForVolumeMountPointA(root, name, MAX_PATH)) return {};
  const std::string text = name;
  const auto open = text.find('{');
  const auto close = text.find('}', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || close == std::string::npos) return {};
  return text.substr(open + 1, close - open - 1);
}

std::optional<Guid> NewGuid() {
  GUID g{};
  // Only S_OK counts as success.
  if (CoCreateGuid(&g) != S_OK) return std::nullopt;
  Guid out;
  out.data1 = g.Data1;
  out.data2 = g.Data2;
  out.data3 = g.Data3;
  std::memcpy(out.data4.data(), g.Data4, 8);
  return out;
}

}  // namespace platform
