/*
 * Splits a request target's query into name/value pairs in the order sent, without decoding them.
 */
#include "query_pairs.h"

namespace servicestest {

std::vector<std::pair<std::string, std::string>> QueryPairs(const std::string& target) {
  std::vector<std::pair<std::string, std::string>> pairs;
  const std::size_t question = target.find('?');
  // A target with no '?' gives no pairs.
  if (question == std::string::npos) return pairs;
  std::size_t start = question + 1;
  // Using <= lets a trailing '&' or an empty query add an empty pair: "p?x=1&" gives ("x","1")
  // then ("","").
  while (start <= target.size()) {
    std::size_t end = target.find('&', start);
    if (end == std::string::npos) end = target.size();
    const std::string item = target.substr(start, end - start);
    const std::size_t equals = item.find('=');
    // An item without '=' becomes a name with an empty value.
    pairs.emplace_back(item.substr(0, equals), equals == std::string::npos ? "" : item.substr(equals + 1));
    start = end + 1;
  }
  return pairs;
}

}  // namespace servicestest
