// Finding header names in response header text. Names are compared without regard to letter case:
// HTTP/2 delivers them in lower case, HTTP/1.1 servers mostly in their usual spelling.
#pragma once
#include <cctype>
#include <string_view>

namespace qmnet {

inline std::size_t FindHeaderName(std::string_view text, std::string_view name, std::size_t from = 0) {
  if (name.empty() || text.size() < name.size()) return std::string_view::npos;
  for (std::size_t i = from; i + name.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < name.size() &&
           std::tolower(static_cast<unsigned char>(text[i + k])) == std::tolower(static_cast<unsigned char>(name[k])))
      ++k;
    if (k == name.size()) return i;
  }
  return std::string_view::npos;
}

}  // namespace qmnet
