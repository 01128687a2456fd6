#include "services/safe_names.h"

namespace services {

bool StaysInFolder(std::wstring_view name) {
  if (name.find_first_of(std::wstring_view(L"/\\:\0", 4)) != std::wstring_view::npos) return false;
  // Windows drops trailing dots and blanks from a path part, so ".. " and "..." count as "..".
  return name.empty() || name.find_first_not_of(L". ") != std::wstring_view::npos;
}

}  // namespace services
