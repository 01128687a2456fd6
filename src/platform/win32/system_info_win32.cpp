/*
 * Answers questions about the machine and this process for the portable code. Several answers
 * first consult DevSetting under the "platform" section, and a value found there replaces the
 * system query. This lets the wow64 answer, UI language, network state and screen size be pinned.
 * The other answers come from the registry, the program file's version resource or direct Win32
 * calls, with a plain default when a call fails.
 */
#include "platform/system_info.h"

#include <windows.h>
#include <sensapi.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/dev_settings.h"
#include "platform/folders.h"
#include "platform/text.h"

namespace platform {

// True for the shipped 32-bit program on 64-bit Windows and for the 64-bit build itself: the
// installer asks whether the machine takes the 64-bit package.
bool IsWow64() {
  if (auto v = DevSetting("platform", "wow64")) return *v == "1";
  // A 64-bit process only runs on 64-bit Windows, so no query is needed.
  if (sizeof(void*) == 8) return true;
  BOOL wow64 = FALSE;
  return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

std::uint16_t UserDefaultUILanguage() {
  // Base 0 accepts decimal or 0x-prefixed hex, so "1033" and "0x409" give the same value.
  if (auto v = DevSetting("platform", "ui_language_id"))
    return static_cast<std::uint16_t>(std::strtoul(v->c_str(), nullptr, 0));
  return GetUserDefaultUILanguage();
}

std::string OsProductName() {
  wchar_t name[256];
  // RegGetValueW takes the buffer size in bytes, not characters. Any failure, including a name too
  // long for the buffer, returns the plain word Windows.
  DWORD size = sizeof name;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", L"ProductName",
                   RRF_RT_REG_SZ, nullptr, name, &size) != ERROR_SUCCESS)
    return "Windows";
  return WideToAnsi(name);
}

unsigned CurrentProcessId() { return static_cast<unsigned>(::GetCurrentProcessId()); }

unsigned ProcessorCount() {
  const DWORD n = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  // A zero count from a failed call becomes 1.
  return n > 0 ? n : 1u;
}

bool IsNetworkAlive() {
  if (auto v = DevSetting("platform", "network_alive")) return *v == "1";
  // mingw-w64 ships no import library for sensapi.dll: bind at run time.
  using IsNetworkAliveFn = BOOL(WINAPI*)(LPDWORD);
  // Looked up once per process. A missing DLL or export leaves the pointer null, and the network
  // then counts as down.
  static const auto isNetworkAlive = reinterpret_cast<IsNetworkAliveFn>(
      reinterpret_cast<void*>(GetProcAddress(LoadLibraryW(L"sensapi.dll"), "IsNetworkAlive")));
  DWORD flags = 0;
  return isNetworkAlive && isNetworkAlive(&flags) != FALSE;
}

ScreenSize PrimaryScreenSize() {
  if (auto v = DevSetting("platform", "screen")) {
    int w = 0, h = 0;
    // A setting such as "1920x1080" wins only when both numbers parse and are positive. Its scale
    // stays 1.0.
    if (std::sscanf(v->c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0) return {w, h, 1.0};
  }
  ScreenSize s{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 1.0};
  if (HDC screen = GetDC(nullptr)) {
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    // 96 DPI is a scale of 1.0, so 144 DPI gives 1.5. A failed device context keeps 1.0.
    if (dpi > 0) s.scale = dpi / 96.0;
    ReleaseDC(nullptr, screen);
  }
  return s;
}

// The fixed part of the program file's version resource, as four dotted numbers.
std::string ProgramFileVersion() {
  const std::wstring path = ProgramPath().wstring();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return {};
  std::vector<unsigned char> block(size);
  VS_FIXEDFILEINFO* info = nullptr;
  UINT infoSize = 0;
  // The root query "\" yields the VS_FIXEDFILEINFO block. A missing or short block gives an empty
  // string.
  if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data()) ||
      !VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &infoSize) || !info ||
      infoSize < sizeof *info)
    return {};
  char text[64];
  std::snprintf(text, sizeof text, "%lu.%lu.%lu.%lu", static_cast<unsigned long>(HIWORD(info->dwFileVersionMS)),
                static_cast<unsigned long>(LOWORD(info->dwFileVersionMS)),
                static_cast<unsigned long>(HIWORD(info->dwFileVersionLS)),
                static_cast<unsigned long>(LOWORD(info->dwFileVersionLS)));
  return text;
}

}  // namespace platform
