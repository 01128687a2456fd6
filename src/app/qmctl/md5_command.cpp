// qmctl md5: digests as md5sum prints them.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/qmctl/arguments.h"
#include "app/qmctl/commands.h"
#include "app/qmctl/file_digest.h"
#include "app/qmctl/usage.h"
#include "platform/terminal.h"

namespace {

// md5sum's form for a name holding a line break (or a backslash where it is no path separator):
// the line starts with a backslash and the name carries those escaped, so that every line still
// reads back as one entry. Where the backslash separates folders it is in every path and stays.
std::string Line(const std::string& hex, const std::string& name) {
  constexpr bool kBackslashSeparates = std::filesystem::path::preferred_separator == '\\';
  const char* special = kBackslashSeparates ? "\n" : "\\\n";
  if (name.find_first_of(special) == std::string::npos) return hex + "  " + name + "\n";
  std::string escaped;
  for (char c : name)
    escaped += c == '\n' ? "\\n" : c == '\\' && !kBackslashSeparates ? "\\\\" : std::string(1, c);
  return "\\" + hex + "  " + escaped + "\n";
}

}  // namespace

int RunMd5Command(int argc, char** argv) {
  if (qmctl::WantsHelp(argc, argv)) {
    std::fputs(qmctl::CommandHelp("md5").c_str(), stdout);
    return 0;
  }
  const std::optional<std::vector<std::string>> names = qmctl::FileArguments("md5", argc, argv);
  if (!names) return 2;
  if (names->empty()) return qmctl::UsageError("md5", "md5 needs a FILE (\"-\" for standard input)");

  int status = 0;
  for (const std::string& name : *names) {
    std::string hex;
    if (name == "-") platform::UseBinaryStandardInput();
    const std::error_code problem = name == "-" ? qmctl::Md5OfStream(stdin, hex) : qmctl::Md5OfFile(name, hex);
    if (problem) {
      std::fflush(stdout);  // keep the order of the lines when both streams reach one place
      std::fprintf(stderr, "qmctl: %s: %s\n", name.c_str(), problem.message().c_str());
      status = 1;
      continue;
    }
    std::fputs(Line(hex, name).c_str(), stdout);
  }
  return status;
}
