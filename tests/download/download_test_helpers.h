// Shared pieces of the download engine's tests: log capture, test data, clocks.
#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/log_capture.h"

namespace dltest {

using LogLines = qmtest::LogCapture;

// Bytes with no zero among them and no period shorter than a segment, so that a byte written at
// the wrong place, or a hole left unwritten in a pre-sized file, shows.
std::string PatternBytes(std::size_t size, unsigned seed = 1);

void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);
std::string Md5Of(const std::string& bytes);

// A tick source running `factor` times faster than real time: 30 s of engine time pass in 30/factor s.
struct ScaledClock {
  explicit ScaledClock(unsigned factor);
  std::uint32_t operator()() const;
  unsigned factor;
  std::int64_t startMs;
};

}  // namespace dltest
