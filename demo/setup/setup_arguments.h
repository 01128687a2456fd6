// The demo product installer's command line: the switches the network installer passes to a
// product installer, one argument each.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace demo {

struct SetupOptions {
  bool verySilent = false;
  bool suppressPrompt = false;  // /SP-
  bool noRestart = false;
  std::filesystem::path dir;
  std::string language;
  // Present when /LOG was given; empty path for a bare /LOG (the temporary folder's default log).
  std::optional<std::filesystem::path> log;
  std::string track;  // /sptrack's argument, quotes removed
};

struct ParsedArguments {
  std::optional<SetupOptions> options;
  std::string error;  // why the command line was refused, when options is empty
};

// Switch names are case-blind; a value may sit between double quotes (the quotes are removed).
// Refuses unknown switches, a switch missing its value, an unclosed quote, and a command line
// without /VERYSILENT or /DIR (this installer has no interactive mode to fall back on).
ParsedArguments ParseSetupArguments(const std::vector<std::string>& args);

}  // namespace demo
