#include "weblog/ip_csv.h"

#include <vector>

namespace weblog {

std::optional<IpLocation> ParseIpCsv(std::string reply) {
  while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r')) reply.pop_back();
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const auto comma = reply.find(',', start);
    // With no comma left, the rest of the string is the last field. A trailing comma therefore
    // adds an empty field, and an empty reply gives one empty field.
    fields.push_back(reply.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (fields.size() < 6 || fields[0] != "success") return std::nullopt;
  return IpLocation{fields[1], fields[5], fields.back()};
}

}  // namespace weblog
