/*
 * Keeps INI sections and keys in memory and rewrites the whole file after every change, while
 * QM_SETTINGS_FILE points at it. The constructor saves the variable's earlier value and the
 * destructor restores or removes it, so one instance should live for exactly one test.
 */
#include "support/settings_override.h"

#include <cstdlib>
#include <fstream>

#include "support/environment.h"

namespace qmtest {

SettingsOverride::SettingsOverride(const std::filesystem::path& dir) : m_file(dir / "settings.ini") {
  if (const char* prev = std::getenv("QM_SETTINGS_FILE")) {
    m_previous = prev;
    m_hadPrevious = true;
  }
  for (const char* sub : {"registry", "runtime", "programs", "desktop"}) {
    std::filesystem::create_directories(dir / sub);
    m_values["platform"][std::string(sub) + "_dir"] = (dir / sub).string();
  }
  write();
  SetEnv("QM_SETTINGS_FILE", m_file.string());
}

SettingsOverride::~SettingsOverride() {
  if (m_hadPrevious)
    SetEnv("QM_SETTINGS_FILE", m_previous);
  else
    UnsetEnv("QM_SETTINGS_FILE");
}

void SettingsOverride::set(const std::string& section, const std::string& key, const std::string& value) {
  m_values[section][key] = value;
  write();
}

void SettingsOverride::write() const {
  // Truncates and rewrites everything; std::map orders sections and keys alphabetically, so the
  // file's order does not follow the order of calls.
  std::ofstream out(m_file, std::ios::trunc);
  for (const auto& [section, values] : m_values) {
    out << '[' << section << "]\n";
    for (const auto& [key, value] : values) out << key << '=' << value << '\n';
  }
}

}  // namespace qmtest
