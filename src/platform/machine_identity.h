// What identifies this machine to the maker's analytics: the system volume and the network adapter.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Serial number of the system drive's volume; nothing when it cannot be read.
std::optional<std::uint32_t> SystemVolumeSerial();

// Hardware address of the adapter that carries the best route to the internet, or else of the first
// wired or wireless adapter that is neither virtual nor Bluetooth; nothing when none qualifies.
std::optional<std::array<unsigned char, 6>> PrimaryAdapterAddress();

// The identifier of the volume that holds the system (the text between the braces of its volume
// name on Windows, the machine id elsewhere); empty when it cannot be read.
std::string SystemVolumeId();

struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<unsigned char, 8> data4{};
};
// A fresh random GUID; nothing when the system's generator fails.
std::optional<Guid> NewGuid();

}  // namespace platform
