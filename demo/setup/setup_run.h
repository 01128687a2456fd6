// The demo product installer's work: copy the product's files into the chosen folder and log it.
#pragma once
#include <string_view>
#include <vector>

#include "setup/setup_arguments.h"

namespace demo {

inline constexpr int kSetupOk = 0;
inline constexpr int kSetupUsage = 2;   // the command line was refused; nothing was installed
inline constexpr int kSetupFailed = 4;  // a file could not be written; the folder may be partial

struct PayloadFile {
  std::string_view name;
  std::string_view bytes;
  bool executable = false;
};

// Installs the files into options.dir (made when missing) and writes the log that options name.
// A log that cannot be opened is said on standard error and does not stop the install.
int RunSetup(const SetupOptions& options, const std::vector<PayloadFile>& files, const std::string& commandLine);

// Makes `file` (kept when it exists) writable by every user: the installer runs with more rights
// than the user the product is started as, and the product must still be able to add to it.
bool MakeSharedFile(const std::filesystem::path& file);

// The arguments as one line, each with blanks or quotes put between double quotes, for the log.
std::string JoinArguments(const std::vector<std::string>& args);

}  // namespace demo
