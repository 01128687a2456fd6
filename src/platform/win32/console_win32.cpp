/*
 * Opens a console window for debug output and sets up a single-threaded COM apartment for the
 * calling thread.
 */
#include "platform/console.h"

#include <windows.h>
#include <objbase.h>

#include <cstdio>

namespace platform {

bool AttachDebugConsole() {
  if (!AllocConsole()) return false;
  FILE* stream = nullptr;
  // Sends stdout to the new console, unbuffered so each write shows at once.
  if (freopen_s(&stream, "conout$", "w", stdout) != 0) return false;
  setvbuf(stdout, nullptr, _IONBF, 0);
  return true;
}

bool InitializeApartment() { return SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }
void UninitializeApartment() { CoUninitialize(); }

}  // namespace platform
