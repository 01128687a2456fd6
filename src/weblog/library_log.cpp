/*
 * Appends time-stamped failure lines to the library's log beside the running program. Each call
 * opens, writes and closes the file, so no handle is held between failures.
 */
#include "weblog/library_log.h"

#include <cstdio>

#include "platform/clock.h"
#include "platform/folders.h"

namespace weblog {

std::string LibraryLogPath() { return (platform::ProgramPath().parent_path() / "Logs" / ".log").string(); }

void LogFailure(const char* format, int code) {
  std::FILE* file = std::fopen(LibraryLogPath().c_str(), "a");
  if (!file) return;
  const platform::LocalTime t = platform::LocalTimeNow();
  // The fields are not zero-padded, so a time of 9:05:03 prints as 9:5:3.
  std::fprintf(file, "[%u/%u/%u-%u:%u:%u] ", unsigned(t.year), unsigned(t.month), unsigned(t.day), unsigned(t.hour),
               unsigned(t.minute), unsigned(t.second));
  std::fprintf(file, format, code);
  std::fclose(file);
}

}  // namespace weblog
