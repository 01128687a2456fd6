// Builds a zip archive in memory, the way the skin package is packed.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace kittest {

struct ZipEntry {
  std::string name;
  std::string content;
  bool stored = false;  // deflated unless stored
};

// The bytes of an archive holding the entries, or empty when libzip failed.
std::string MakeZip(const std::vector<ZipEntry>& entries);

}  // namespace kittest
