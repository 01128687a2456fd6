// Resources linked into the program, looked up by type and id.
#pragma once
#include <cstddef>
#include <string_view>

namespace platform {

struct ResourceBytes {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};

// Empty result when the program carries no such resource.
ResourceBytes FindResource(std::string_view type, int id);

}  // namespace platform
