// The development override file (QM_SETTINGS_FILE) for one test: each case isolates registry,
// runtime and folders, and points endpoints at its own loopback servers.
#pragma once
#include <filesystem>
#include <map>
#include <string>

namespace qmtest {

class SettingsOverride {
 public:
  // Writes <dir>/settings.ini with [platform] registry_dir, runtime_dir, programs_dir and desktop_dir
  // under dir, and sets QM_SETTINGS_FILE; the previous value comes back on destruction.
  explicit SettingsOverride(const std::filesystem::path& dir);
  ~SettingsOverride();
  // Sets one value and rewrites the file.
  void set(const std::string& section, const std::string& key, const std::string& value);
  const std::filesystem::path& file() const { return m_file; }

 private:
  void write() const;
  std::filesystem::path m_file;
  std::map<std::string, std::map<std::string, std::string>> m_values;
  std::string m_previous;
  bool m_hadPrevious = false;
};

}  // namespace qmtest
