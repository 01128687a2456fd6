// Process starting pieces shared by the POSIX facilities.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::posix {

// A command line split into arguments by the Windows rules (quotes group, backslashes escape a
// quote only), so that callers can hand over the same text on every system.
std::vector<std::string> SplitCommandLine(std::string_view line);
// The full path of a program found in PATH, or nothing.
std::optional<std::string> FindInPath(std::string_view program);
// Runs argv (argv[0] a full path), waits for it and gives its exit code and standard output;
// nothing when it could not start.
struct Finished {
  int exitCode = -1;
  std::string output;
};
std::optional<Finished> RunAndWait(const std::vector<std::string>& argv);

}  // namespace platform::posix
