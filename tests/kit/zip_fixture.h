// Builds a zip archive in memory, the way the skin package is packed.
#pragma once
#include <cstdint>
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

// One stored entry whose zip64 extra field claims `claimedSize` bytes while `content` is all there
// is: the archive a hostile or broken package would bring.
std::string MakeZipClaimingSize(const std::string& name, const std::string& content, std::uint64_t claimedSize);

}  // namespace kittest
