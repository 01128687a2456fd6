/*
 * Answers terminal questions about standard output or standard error through their descriptors. It
 * uses isatty for whether the stream is a terminal and the TIOCGWINSZ ioctl for its width.
 */
#include "platform/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {

namespace {
int Descriptor(StdStream stream) { return stream == StdStream::Output ? STDOUT_FILENO : STDERR_FILENO; }
}  // namespace

bool IsTerminal(StdStream stream) { return ::isatty(Descriptor(stream)) == 1; }

std::optional<int> TerminalColumns(StdStream stream) {
  struct winsize size {};
  // A reported width of zero counts as failure, so callers never receive 0 columns.
  if (::ioctl(Descriptor(stream), TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return std::nullopt;
  return static_cast<int>(size.ws_col);
}

// POSIX streams never translate line ends.
void UseBinaryStandardInput() {}

}  // namespace platform
