// Write hook shared by the profiles that collect a reply in memory.
#pragma once
#include <cstddef>
#include <string>

namespace qmnet {

// Accepts every delivered byte; the user pointer is the std::string that collects them.
inline size_t AppendToString(char* data, size_t size, size_t count, void* target) {
  const size_t bytes = size * count;
  if (data && target) static_cast<std::string*>(target)->append(data, bytes);
  return bytes;
}

}  // namespace qmnet
