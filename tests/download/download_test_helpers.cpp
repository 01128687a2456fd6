/*
 * Support code for the download tests: a logger kept silent for the whole run, deterministic
 * non-zero test bytes, whole-file binary reads and writes, and a clock that runs faster than real
 * time from a fixed base.
 */
#include "download_test_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>

#include "system/logging.h"
#include "system/text_helpers.h"

namespace dltest {
namespace {

// The engine logs several lines per segment; keep them out of the test output.
class QuietLog : public ::testing::Environment {
 public:
  void SetUp() override {
    el::Configurations conf;
    conf.setToDefault();
    conf.set(el::Level::Global, el::ConfigurationType::ToStandardOutput, "false");
    conf.set(el::Level::Global, el::ConfigurationType::ToFile, "false");
    el::Loggers::reconfigureLogger("default", conf);
  }
};

// Registered during static initialisation, so the logger is already quiet when the first test
// starts; gtest takes ownership of the environment object.
[[maybe_unused]] ::testing::Environment* const g_quietLog = ::testing::AddGlobalTestEnvironment(new QuietLog);

std::int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string PatternBytes(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  std::uint32_t x = 2463534242u ^ seed;
  for (std::size_t i = 0; i < size; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // Each byte is 1 + x % 255, so it is always in 1..255 and never zero.
    bytes[i] = static_cast<char>(1 + x % 255);
  }
  return bytes;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Md5Of(const std::string& bytes) { return FuntionImpl::Md5Hex(bytes); }

ScaledClock::ScaledClock(unsigned f) : factor(f), startMs(SteadyMs()) {}

std::uint32_t ScaledClock::operator()() const {
  // Starts at 1000000 ticks and adds factor ticks per real millisecond: with factor 10, 30 ms
  // after construction it returns 1000300.
  return static_cast<std::uint32_t>(1000000 + (SteadyMs() - startMs) * factor);
}

}  // namespace dltest
