// Facts about the machine and the user's environment.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

bool IsWow64();                       // a 32-bit program on 64-bit Windows; elsewhere: 64-bit machine
std::uint16_t UserDefaultUILanguage();  // Windows language id, e.g. 0x0409
std::string OsProductName();          // e.g. "Windows 10"; elsewhere the system's pretty name
unsigned ProcessorCount();
unsigned CurrentProcessId();
bool IsNetworkAlive();                // some interface other than loopback is up

struct ScreenSize {
  int width = 0;
  int height = 0;
  double scale = 1.0;  // physical pixels per logical pixel, horizontally
};
ScreenSize PrimaryScreenSize();

// Version stamped into the program at build time, four dotted numbers.
std::string ProgramFileVersion();

}  // namespace platform
