// The query of a request target, pairs in the order sent.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace servicestest {

std::vector<std::pair<std::string, std::string>> QueryPairs(const std::string& target);

}  // namespace servicestest
