/*
 * Looks up one key in one section of an INI file by reading it line by line. The first matching
 * key in any matching section wins. Section and key names compare without regard to ASCII case,
 * and whitespace is trimmed around names and values. A missing file or a missing key gives
 * nullopt.
 */
#include "platform/ini_file.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace platform {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::optional<std::string> ReadIniString(const std::filesystem::path& file, std::string_view section,
                                         std::string_view key) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string raw;
  bool inSection = false;
  bool first = true;
  while (std::getline(in, raw)) {
    std::string_view line = raw;
    // A UTF-8 byte-order mark is removed only from the first line.
    if (first && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    first = false;
    line = Trim(line);
    // Blank lines and lines starting with ';' or '#' are skipped. Keys that appear before any
    // section header are never matched, because inSection starts false.
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      auto close = line.find(']');
      // A header without ']' leaves the section. For example, "[ Main ]" matches the section
      // "main".
      inSection = close != std::string_view::npos && EqualNoCase(Trim(line.substr(1, close - 1)), section);
      continue;
    }
    if (!inSection) continue;
    auto eq = line.find('=');
    if (eq == std::string_view::npos || !EqualNoCase(Trim(line.substr(0, eq)), key)) continue;
    std::string_view value = Trim(line.substr(eq + 1));
    // A value is unquoted only when it starts and ends with the same quote character. "a b" in
    // quotes becomes a b, but a value opened with " and closed with ' is kept as it is.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return std::string(value);
  }
  return std::nullopt;
}

}  // namespace platform
