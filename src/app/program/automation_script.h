// A line-by-line script that drives the main window as a person would (demo and end-to-end runs).
// Commands: wait NAME visible|hidden|enabled [TIMEOUT_MS], click NAME, type NAME TEXT..., select
// NAME INDEX, shot FILE.png, sleep MS. Blank lines and "#" comments are skipped; each command
// prints "automation: <line> ok" or "... failed", and a failed command ends the script.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class CUiAutomation;

namespace app {

struct ScriptOptions {
  unsigned defaultWaitMs = 30000;
  unsigned pollMs = 100;
  std::function<void(unsigned ms)> sleep;  // the real clock unless a test replaces it
};

// Runs the script's lines against the window; false when a command failed.
bool RunAutomationScript(const std::vector<std::string>& lines, CUiAutomation& ui, std::FILE* out,
                         const ScriptOptions& options = {});
// The lines of a script file; false when it cannot be read.
bool ReadScriptFile(const std::string& path, std::vector<std::string>& lines);

}  // namespace app
