/*
 * Makes a uniquely named qmtest- folder in the system's temporary location on construction and
 * removes it with its content on destruction; if creation fails the path stays empty and the
 * destructor does nothing.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <random>
#include <string>

namespace qmtest {

#ifdef _WIN32
// The user's temporary folder; a random name, made atomically by create_directory.
TempDir::TempDir() {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  std::random_device seed;
  std::mt19937 random(seed());
  // Up to 100 random names are tried; create_directory returns false for a name that already
  // exists, so a clash moves on to the next one.
  for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
    const std::filesystem::path candidate = base / ("qmtest-" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate, ec)) m_path = candidate;
  }
}
#else
TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/qmtest-XXXXXX";
  if (char* made = mkdtemp(pattern.data())) m_path = made;
}
#endif

TempDir::~TempDir() {
  std::error_code ec;
  if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
}

}  // namespace qmtest
