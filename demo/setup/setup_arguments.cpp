/*
 * Turns the installer's argument list into SetupOptions, one switch at a time, stopping at the
 * first refusal with its reason. Each argument is split at its first '=' into a lower-cased name
 * and an optional unquoted value; only /sptrack also reads the argument after it. The required
 * switches are checked only after the whole list has been read.
 */
#include "setup/setup_arguments.h"

#include <algorithm>
#include <cctype>

namespace demo {
namespace {

std::string Lower(std::string s) {
  // The cast to unsigned char keeps tolower defined for bytes above 127.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// A value between double quotes loses them; a quote left open is an error.
std::optional<std::string> Unquote(const std::string& value) {
  // E.g. "\"a b\"" becomes "a b", "ab" stays as it is, and "\"" or "\"ab" is refused; a quote that
  // is not the first character is kept.
  if (value.empty() || value.front() != '"') return value;
  if (value.size() < 2 || value.back() != '"') return std::nullopt;
  return value.substr(1, value.size() - 2);
}

}  // namespace

ParsedArguments ParseSetupArguments(const std::vector<std::string>& args) {
  SetupOptions options;
  bool haveDir = false;
  const auto refuse = [](std::string why) { return ParsedArguments{std::nullopt, std::move(why)}; };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.empty()) continue;  // an empty quoted pair on a Windows-style command line
    const auto eq = arg.find('=');
    // With no '=' the whole argument is the name, since substr with npos takes the rest; only the
    // name is lower-cased, the value keeps its case.
    const std::string name = Lower(arg.substr(0, eq));
    const bool hasValue = eq != std::string::npos;
    std::string value;
    if (hasValue) {
      const auto unquoted = Unquote(arg.substr(eq + 1));
      if (!unquoted) return refuse("unclosed quote in " + arg);
      value = *unquoted;
    }
    // Sets a boolean switch and fails when the switch came with a value, even an empty one such as
    // "/NORESTART=".
    const auto flag = [&](bool& field) {
      if (hasValue) return false;
      field = true;
      return true;
    };
    if (name == "/verysilent") {
      if (!flag(options.verySilent)) return refuse(arg + " takes no value");
    } else if (name == "/sp-") {
      if (!flag(options.suppressPrompt)) return refuse(arg + " takes no value");
    } else if (name == "/norestart") {
      if (!flag(options.noRestart)) return refuse(arg + " takes no value");
    } else if (name == "/dir") {
      if (value.empty()) return refuse("/DIR needs a folder");
      // A repeated /DIR replaces the earlier folder.
      options.dir = value;
      haveDir = true;
    } else if (name == "/lang") {
      if (value.empty()) return refuse("/LANG needs a language code");
      options.language = value;
    } else if (name == "/log") {
      // A bare /LOG stores an empty path; "/LOG=" and "/LOG=\"\"" both leave an empty value and
      // are refused.
      if (hasValue && value.empty()) return refuse("/LOG= needs a file");
      options.log = std::filesystem::path(value);
    } else if (name == "/sptrack" && !hasValue) {
      if (i + 1 == args.size()) return refuse("/sptrack needs an argument");
      const auto unquoted = Unquote(args[++i]);
      if (!unquoted) return refuse("unclosed quote in " + args[i]);
      options.track = *unquoted;
    } else {
      return refuse("unknown switch " + arg);
    }
  }
  if (!options.verySilent) return refuse("only silent installs are supported: /VERYSILENT is missing");
  if (!haveDir) return refuse("/DIR is missing");
  return {options, {}};
}

}  // namespace demo
