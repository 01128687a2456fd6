#include "support/temp_dir.h"

#include <cstdlib>
#include <string>

namespace qmtest {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/qmtest-XXXXXX";
  if (char* made = mkdtemp(pattern.data())) m_path = made;
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
}

}  // namespace qmtest
