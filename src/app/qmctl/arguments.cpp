/*
 * Shared argument helpers for qmctl commands: a help scan that stops at "--", a strict decimal
 * parser, an option test, and two checks on the whole command line that either collect FILE names
 * or refuse any argument. Failures go through UsageError, and callers pass its return value on as
 * the exit code.
 */
#include "app/qmctl/arguments.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/qmctl/usage.h"

namespace qmctl {

bool WantsHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) return false;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  }
  return false;
}

std::optional<long> WholeNumber(const std::string& text) {
  // Checking the digits first stops strtol from accepting a sign or leading spaces, so "-5" and "
  // 7" give nothing; an overflow such as twenty nines is caught by ERANGE.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (errno == ERANGE || !end || *end) return std::nullopt;
  return value;
}

bool IsOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

std::optional<std::vector<std::string>> FileArguments(const std::string& command, int argc, char** argv) {
  std::vector<std::string> names;
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Only the first "--" ends the options; any later "--" is kept as a FILE name.
    if (!optionsEnd && a == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && IsOption(a)) {
      UsageError(command, "unknown option " + a);
      return std::nullopt;
    } else {
      names.push_back(a);
    }
  }
  return names;
}

int NoArgumentsExpected(const std::string& command, int argc, char** argv) {
  if (argc < 2) return 0;
  const std::string a = argv[1];
  return UsageError(command, (IsOption(a) ? "unknown option " : "unexpected argument ") + a);
}

}  // namespace qmctl
