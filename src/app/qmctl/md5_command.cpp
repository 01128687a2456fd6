// qmctl md5: digests as md5sum prints them.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/qmctl/arguments.h"
#include "app/qmctl/commands.h"
#include "app/qmctl/file_digest.h"
#include "app/qmctl/usage.h"
#include "platform/terminal.h"

namespace {

// md5sum's form for a name holding a backslash or a line break: the line starts with a backslash
// and the name carries those two escaped, so that every line still reads back as one entry.
std::string Line(const std::string& hex, const std::string& name) {
  if (name.find_first_of("\\\n") == std::string::npos) return hex + "  " + name + "\n";
  std::string escaped;
  for (char c : name) escaped += c == '\\' ? "\\\\" : c == '\n' ? "\\n" : std::string(1, c);
  return "\\" + hex + "  " + escaped + "\n";
}

}  // namespace

int RunMd5Command(int argc, char** argv) {
  if (qmctl::WantsHelp(argc, argv)) {
    std::fputs(qmctl::CommandHelp("md5").c_str(), stdout);
    return 0;
  }
  std::vector<std::string> names;
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (!optionsEnd && a == "--")
      optionsEnd = true;
    else if (!optionsEnd && qmctl::IsOption(a))
      return qmctl::UsageError("md5", "unknown option " + a);
    else
      names.push_back(a);
  }
  if (names.empty()) return qmctl::UsageError("md5", "md5 needs a FILE (\"-\" for standard input)");

  int status = 0;
  for (const std::string& name : names) {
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
