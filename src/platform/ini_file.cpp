/*
 * Parses the leading base-10 number of an INI value with strtol, so "42abc" gives 42, while "abc"
 * or an absent key gives def.
 */
#include "platform/ini_file.h"

#include <cstdlib>

namespace platform {

int ReadIniInt(const std::filesystem::path& file, std::string_view section, std::string_view key, int def) {
  auto value = ReadIniString(file, section, key);
  if (!value) return def;
  const char* s = value->c_str();
  char* end = nullptr;
  long n = std::strtol(s, &end, 10);
  return end == s ? def : static_cast<int>(n);
}

}  // namespace platform
