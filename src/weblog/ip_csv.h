// The IP geolocation service's CSV reply: "success,country,...,city,...,ip".
#pragma once
#include <optional>
#include <string>

namespace weblog {

struct IpLocation {
  std::string country;  // second field
  std::string city;     // sixth field
  std::string ip;       // last field
};

// Nothing unless the first field is "success" and there are at least six fields.
std::optional<IpLocation> ParseIpCsv(std::string reply);

}  // namespace weblog
