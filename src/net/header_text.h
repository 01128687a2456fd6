// Finding header names in response header text: only at the start of a line, so a header that merely
// mentions another one ("Access-Control-Expose-Headers: Content-Range") is not taken for it. Names are
// compared without regard to letter case: HTTP/2 delivers them in lower case.
#pragma once
#include <cctype>
#include <string_view>

namespace qmnet {

inline std::size_t FindHeaderName(std::string_view text, std::string_view name, std::size_t from = 0) {
  if (name.empty() || text.size() < name.size()) return std::string_view::npos;
  for (std::size_t i = from; i + name.size() <= text.size(); ++i) {
    if (i > 0 && text[i - 1] != '\n') continue;
    std::size_t k = 0;
    while (k < name.size() &&
           std::tolower(static_cast<unsigned char>(text[i + k])) == std::tolower(static_cast<unsigned char>(name[k])))
      ++k;
    if (k == name.size()) return i;
  }
  return std::string_view::npos;
}

}  // namespace qmnet
