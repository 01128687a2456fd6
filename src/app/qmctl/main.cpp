/*
 * Picks a subcommand from the first argument and runs it. Help and version requests are answered
 * here. Any other name is matched exactly against a fixed table of names and run functions, and
 * the first match wins. That function gets the argument list shifted by one, so its argv[0] is the
 * command name. Commands other than md5, skin-preview and snapshot first check that the named
 * settings file exists.
 */
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/qmctl/commands.h"
#include "app/qmctl/usage.h"
#include "platform/dev_settings.h"
#include "platform/system_info.h"

namespace {

struct Command {
  const char* name;
  int (*run)(int, char**);
};

constexpr Command kCommands[] = {
    {"config", RunConfigCommand},
    {"download", RunDownloadCommand},
    {"md5", RunMd5Command},
    {"verify", RunVerifyCommand},
    {"event", RunEventCommand},
    {"identity", RunIdentityCommand},
    {"companions", RunCompanionsCommand},
    {"country", RunCountryCommand},
    {"proxy", RunProxyCommand},
    {"skin-preview", RunSkinPreviewCommand},
    {"snapshot", RunSnapshotCommand},
};

// A settings file that is not there changes nothing silently: the built-in addresses apply.
void WarnAboutMissingSettings() {
  // Prints nothing when no file is named. Passing ec keeps is_regular_file from throwing, so a
  // path that cannot be examined counts as not a file.
  const std::optional<std::string> file = platform::DevSettingsFile();
  std::error_code ec;
  if (file && !std::filesystem::is_regular_file(*file, ec))
    std::fprintf(stderr, "qmctl: warning: QM_SETTINGS_FILE names %s, which is not a readable file; built-in settings apply\n",
                 file->c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return qmctl::UsageError("", "no command given");
  const std::string first = argv[1];
  if (first == "--help" || first == "-h" || (first == "help" && argc == 2)) {
    std::fputs(qmctl::MainUsage().c_str(), stdout);
    return 0;
  }
  if (first == "help") {
    const std::string help = qmctl::CommandHelp(argv[2]);
    if (help.empty()) return qmctl::UsageError("", std::string("unknown command ") + argv[2]);
    std::fputs(help.c_str(), stdout);
    return 0;
  }
  if (first == "--version") {
    std::printf("qmctl %s\n", platform::ProgramFileVersion().c_str());
    return 0;
  }
  for (const auto& c : kCommands)
    if (first == c.name) {
      if (first != "md5" && first != "skin-preview" && first != "snapshot") WarnAboutMissingSettings();
      return c.run(argc - 1, argv + 1);
    }
  // An empty first argument makes first[0] the string's terminating null, so it is reported as an
  // unknown command rather than an unknown option.
  return qmctl::UsageError("", (first[0] == '-' ? "unknown option " : "unknown command ") + first);
}
