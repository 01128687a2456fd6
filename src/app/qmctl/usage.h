// The one usage text of the tool (the README carries it verbatim), the per-command help and the
// table of exit codes.
#pragma once
#include <string>
#include <vector>

namespace qmctl {

struct ExitCode {
  int code;
  const char* name;     // the engine's EnumErrorCode name, or the tool's own
  const char* meaning;
};

// Exit codes of "download"; the engine's codes keep their numbers.
const std::vector<ExitCode>& DownloadExitCodes();

// What --help and "help" print: every command with every option.
std::string MainUsage();
// "usage: qmctl download ..." with the command's description, options and, for download, exit codes;
// empty for an unknown command.
std::string CommandHelp(const std::string& command);
// The synopsis line of a command ("qmctl md5 FILE..."); empty for an unknown command.
std::string CommandSynopsis(const std::string& command);

// Prints "qmctl: <problem>", the command's synopsis and where help is, on standard error; returns 2.
int UsageError(const std::string& command, const std::string& problem);

}  // namespace qmctl
