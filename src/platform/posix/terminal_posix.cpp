#include "platform/terminal.h"

#include <unistd.h>

namespace platform {

bool IsTerminal(StdStream stream) {
  return ::isatty(stream == StdStream::Output ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

}  // namespace platform
