/*
 * Checks that the four mode queries re-read the qm_downloader.cfg file beside the test program on
 * every call. A mode is true only when its key in the [Settings] section is 1: a missing, empty or
 * differently sectioned file, and values such as 2, -1, 0, yes or empty, all leave it false.
 * SettingsFile clears the file around the test, and Read gathers the four queries into one Modes
 * so that each case is a single comparison.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/folders.h"
#include "system/local_settings.h"

namespace fs = std::filesystem;

namespace {

// The file beside this test program, removed before and after.
class SettingsFile {
 public:
  // remove_all also clears a leftover folder of that name, so the first "no file" check starts
  // clean.
  SettingsFile() : m_path(platform::ProgramPath().parent_path() / "qm_downloader.cfg") { fs::remove_all(m_path); }
  ~SettingsFile() { fs::remove_all(m_path); }
  // Truncates, so each case replaces the previous text entirely; the temporary stream closes at
  // the end of the statement, so the text is on disk before the next Read.
  void write(const std::string& text) const { std::ofstream(m_path, std::ios::trunc) << text; }
  const fs::path& path() const { return m_path; }

 private:
  fs::path m_path;
};

struct Modes {
  bool testEnv, replacePackage, autoRun, fullLog;
  // The defaulted comparison lets EXPECT_EQ check all four modes at once.
  bool operator==(const Modes&) const = default;
};

Modes Read() {
  return {FuntionImpl::IsTestEnv(), FuntionImpl::IsReplacePackage(), FuntionImpl::IsAutoRun(),
          FuntionImpl::IsFullLog()};
}

// Lives in the same namespace as Modes, so gtest finds it and prints a failing value as named
// flags rather than raw bytes.
std::ostream& operator<<(std::ostream& os, const Modes& m) {
  return os << "TestEnv=" << m.testEnv << " ReplacePackage=" << m.replacePackage << " AutoRun=" << m.autoRun
            << " FullLog=" << m.fullLog;
}

// One test for all cases: they share the one file beside the program, and ctest may run tests in parallel.
TEST(LocalSettings, ModesFollowTheFileBesideTheProgram) {
  SettingsFile file;
  EXPECT_EQ(Read(), (Modes{false, false, false, false})) << "no file";

  struct Case {
    const char* text;
    Modes expected;
  };
  // The CRLF case shows that line endings do not matter and that a 0 or -1 beside a 1 affects only
  // its own key.
  const Case cases[] = {
      {"[Settings]\nAutoRun=2\n", {false, false, false, false}},
      {"[Settings]\nAutoRun=1\n", {false, false, true, false}},
      {"[Settings]\nTestEnv=1\n", {true, false, false, false}},
      {"[Settings]\nReplacePackage=1\n", {false, true, false, false}},
      {"[Settings]\nFullLog=1\n", {false, false, false, true}},
      {"[Settings]\r\nTestEnv=1\r\nReplacePackage=0\r\nAutoRun=-1\r\nFullLog=1\r\n", {true, false, false, true}},
      {"[Other]\nTestEnv=1\nAutoRun=1\n", {false, false, false, false}},
      {"[Settings]\nTestEnv=yes\nAutoRun=\n", {false, false, false, false}},
      {"", {false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    file.write(c.text);
    EXPECT_EQ(Read(), c.expected);
  }

  // Written while running: the next call sees it.
  file.write("[Settings]\nTestEnv=0\n");
  EXPECT_FALSE(FuntionImpl::IsTestEnv());
  file.write("[Settings]\nTestEnv=1\n");
  EXPECT_TRUE(FuntionImpl::IsTestEnv());
  // Removing the file makes the mode false again, so no value from an earlier read is kept.
  fs::remove(file.path());
  EXPECT_FALSE(FuntionImpl::IsTestEnv());
}

}  // namespace
