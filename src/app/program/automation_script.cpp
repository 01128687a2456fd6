/*
 * Runs a text script of UI commands against a CUiAutomation, one line at a time. Each line is
 * trimmed, skipped when blank or a comment, split into words, and dispatched on its first word
 * with a fixed word count. Waits poll the window until the state holds, the timeout lapses or the
 * window goes away. The sleep in ScriptOptions, when set, replaces real sleeping both in waits and
 * in the sleep command.
 */
#include "app/program/automation_script.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>
#include <thread>

#include "kit/automation.h"
#include "system/text_helpers.h"
#include "system/text_parsing.h"

namespace app {

namespace {

std::string Trim(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return line.substr(first, line.find_last_not_of(" \t\r\n") - first + 1);
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The text after the first `count` words of the line.
std::string RestAfterWords(const std::string& line, int count) {
  // For "type name hello  world" with count 2, the position lands on the space after "name", so
  // the result is "hello  world" with its inner spacing kept. The result is empty when no
  // separator follows the count-th word.
  std::size_t at = 0;
  for (int i = 0; i < count; ++i) {
    at = line.find_first_not_of(" \t", at);
    at = line.find_first_of(" \t", at);
    if (at == std::string::npos) return {};
  }
  return line.substr(at + 1);
}

template <class T>
std::optional<T> NumberOf(const std::string& text) {
  return textparse::Number<T>(text);
}

bool Wait(CUiAutomation& ui, const std::wstring& name, const std::string& state, unsigned timeoutMs,
          const ScriptOptions& options) {
  // An unknown state fails at once, without polling.
  if (state != "visible" && state != "hidden" && state != "enabled") return false;
  const auto sleep = options.sleep ? options.sleep
                                   : [](unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  // The waited count adds only poll intervals, not the time spent reading. With a timeout of 250
  // and a poll of 100, reads happen at 0, 100, 200 and 300, and the wait fails at 300.
  for (unsigned waited = 0;; waited += options.pollMs) {
    const std::optional<ControlState> now = ui.Read(name);
    // "hidden" also holds when the control cannot be read at all.
    const bool met = state == "visible"   ? now && now->visible
                     : state == "hidden" ? !now || !now->visible
                                         : now && now->enabled;
    if (met) return true;
    // A closed window ends the wait as a failure instead of waiting out the timeout.
    if (waited >= timeoutMs || !ui.WindowExists()) return false;
    sleep(options.pollMs);
  }
}

bool RunCommand(const std::string& line, CUiAutomation& ui, const ScriptOptions& options) {
  const std::vector<std::string> words = Words(line);
  // The line is trimmed and not blank when it gets here, so there is at least one word.
  const std::string& verb = words[0];
  const std::wstring name = words.size() > 1 ? FuntionImpl::Utf8ToWide(words[1]) : std::wstring();
  // The timeout is optional; a timeout that does not parse fails the command.
  if (verb == "wait" && (words.size() == 3 || words.size() == 4)) {
    unsigned timeout = options.defaultWaitMs;
    if (words.size() == 4) {
      auto parsed = NumberOf<unsigned>(words[3]);
      if (!parsed) return false;
      timeout = *parsed;
    }
    return Wait(ui, name, words[2], timeout, options);
  }
  if (verb == "click" && words.size() == 2) return ui.Click(name);
  // The text is cut from the raw line, so spaces inside it survive.
  if (verb == "type" && words.size() >= 3) return ui.TypeText(name, FuntionImpl::Utf8ToWide(RestAfterWords(line, 2)));
  if (verb == "select" && words.size() == 3) {
    auto index = NumberOf<int>(words[2]);
    // An index that does not parse fails without touching the combo box.
    return index && ui.SelectComboItem(name, *index);
  }
  if (verb == "shot" && words.size() == 2) return ui.SavePng(std::filesystem::u8path(words[1]));
  if (verb == "sleep" && words.size() == 2) {
    auto ms = NumberOf<unsigned>(words[1]);
    if (!ms) return false;
    if (options.sleep) options.sleep(*ms);
    else std::this_thread::sleep_for(std::chrono::milliseconds(*ms));
    return true;
  }
  // An unknown verb or a wrong word count fails, which ends the script.
  return false;
}

}  // namespace

bool RunAutomationScript(const std::vector<std::string>& lines, CUiAutomation& ui, std::FILE* out,
                         const ScriptOptions& options) {
  for (const std::string& raw : lines) {
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    const bool ok = RunCommand(line, ui, options);
    std::fprintf(out, "automation: %s %s\n", line.c_str(), ok ? "ok" : "failed");
    // Flushed per line, so each result appears even if the process ends soon after.
    std::fflush(out);
    if (!ok) return false;
  }
  return true;
}

bool ReadScriptFile(const std::string& path, std::vector<std::string>& lines) {
  std::ifstream in(std::filesystem::u8path(path));
  if (!in) return false;
  // Lines are kept raw, and trimming happens when the script runs. An empty file reads as a script
  // with no lines.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return true;
}

}  // namespace app
