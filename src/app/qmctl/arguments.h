// Small pieces every command's argument loop shares.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace qmctl {

// True when --help or -h comes before any "--".
bool WantsHelp(int argc, char** argv);
// A whole decimal number; nothing for empty text, other characters or an overflow.
std::optional<long> WholeNumber(const std::string& text);
// Starts with a dash and is not "-" alone (which names standard input).
bool IsOption(const std::string& arg);
// The FILE arguments of a command that takes nothing else; after "--" every argument is a FILE.
// Nothing, with the usage error printed, when an option is given.
std::optional<std::vector<std::string>> FileArguments(const std::string& command, int argc, char** argv);
// For a command without arguments: 0 when none was given, else the usage error's exit code.
int NoArgumentsExpected(const std::string& command, int argc, char** argv);

}  // namespace qmctl
