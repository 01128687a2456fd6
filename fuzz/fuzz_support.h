// What every fuzz target shares: the log stays quiet, so that the run measures the parsers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "system/logging.h"

namespace qmfuzz {

inline void QuietLog() {
  static const bool once = (qmlog::ConfigureLog(false, ""), true);
  (void)once;
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace qmfuzz
