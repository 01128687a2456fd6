#include "platform/terminal.h"

#include <windows.h>

namespace platform {

// A console handle has a console mode; files and pipes do not.
bool IsTerminal(StdStream stream) {
  HANDLE h = GetStdHandle(stream == StdStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  DWORD mode = 0;
  return h && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0;
}

}  // namespace platform
