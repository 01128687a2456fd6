// The reporting library's own failure lines: "Logs/<name>.log" beside the running program, one
// line per failure, opened for each line; lost when the folder is missing.
#pragma once
#include <string>

namespace weblog {

// `format` holds one %d for the libcurl code and ends in a newline.
void LogFailure(const char* format, int code);
// The file the lines go to (the library's log name is empty in this program).
std::string LibraryLogPath();

}  // namespace weblog
