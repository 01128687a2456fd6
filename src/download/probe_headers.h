// Reading the header text of a length probe: CDN details, redirect target and file length.
// Header names are matched in any letter case (HTTP/2 sends them in lower case).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace probe {

struct CdnResult {
  std::string result;  // "edge/cache" from the CF headers, or the X-Cache value; empty when neither
  std::string cache;   // CF-Cache-Status value (CF form only)
  std::string edge;    // CF-RAY edge code (CF form only)
  bool fromCf = false;
};
CdnResult CdnResultOf(std::string_view headers);

// Value of the first "Location:" header line, cut to what follows "back_url=" when that occurs.
std::optional<std::string> LocationOf(std::string_view headers);

// The file length: the Content-Range total when there is one, otherwise Content-Length; 0 when
// neither gives a number.
std::int64_t LengthOf(std::string_view headers);

// A relative redirect target made absolute against the address that answered with it.
std::string ResolveLocation(const std::string& base, const std::string& location);

}  // namespace probe
