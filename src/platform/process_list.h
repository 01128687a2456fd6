// The processes running now.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ProcessEntry {
  std::uint32_t id = 0;
  std::wstring exeFile;  // file name of the program, without folder
};

// Nothing when the system's process list cannot be read at all.
std::optional<std::vector<ProcessEntry>> ProcessSnapshot();

}  // namespace platform
