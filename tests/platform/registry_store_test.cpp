// The file-backed registry under concurrent processes and a writer killed mid-way.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/folders.h"
#include "platform/registry.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"

namespace {

using platform::RegistryKey;
using platform::RegistryResult;
using platform::RegistryRoot;

// Every writer child and every check in this file use this one key under LocalMachine.
constexpr const wchar_t* kKey = L"Software\\QmTest\\Shared";

// A child that writes `count` values named by its tag (count < 0: until killed) and exits 0 when
// every write succeeded.
pid_t StartWriter(const std::wstring& tag, int count) {
  const pid_t pid = fork();
  // The parent gets the child's pid back at once; only the child goes on to write.
  if (pid != 0) return pid;
  std::optional<RegistryKey> key = RegistryKey::Create(RegistryRoot::LocalMachine, kKey);
  bool ok = key.has_value();
  // The loop stops at the first write that does not return Ok. The exit status then says whether
  // every write succeeded.
  for (int i = 0; ok && (count < 0 || i < count); ++i)
    ok = key->WriteNumber(tag + std::to_wstring(i), static_cast<std::uint32_t>(i)) == RegistryResult::Ok;
  // _exit ends the child without running destructors or test-framework code that it copied from
  // the parent.
  _exit(ok ? 0 : 1);
}

int ExitCodeOf(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A child killed by a signal is reported as 128 plus the signal number, so SIGKILL (9) gives
  // 137. A failed waitpid gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Each test gets a fresh temporary folder with the settings pointed at it, so the registry
// documents start out absent.
class RegistryStore : public ::testing::Test {
 protected:
  qmtest::TempDir dir;
  qmtest::SettingsOverride settings{dir.path()};
};

TEST_F(RegistryStore, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kEach = 60;
  const pid_t a = StartWriter(L"a", kEach);
  const pid_t b = StartWriter(L"b", kEach);
  ASSERT_EQ(ExitCodeOf(a), 0);
  ASSERT_EQ(ExitCodeOf(b), 0);
  std::optional<RegistryKey> key = RegistryKey::Open(RegistryRoot::LocalMachine, kKey);
  ASSERT_TRUE(key);
  int missing = 0;
  for (int i = 0; i < kEach; ++i)
    for (const wchar_t* tag : {L"a", L"b"})
      if (key->ReadNumber(tag + std::to_wstring(i)) != static_cast<std::uint32_t>(i)) ++missing;
  EXPECT_EQ(missing, 0);
}

TEST_F(RegistryStore, AWriterKilledMidWayLeavesAWholeDocument) {
  ASSERT_TRUE(RegistryKey::Create(RegistryRoot::LocalMachine, kKey));
  ASSERT_EQ(RegistryKey::Open(RegistryRoot::LocalMachine, kKey)->WriteText(L"Before", L"kept"), RegistryResult::Ok);
  const pid_t writer = StartWriter(L"w", -1);
  // Kill it at several points of its loop.
  for (int round = 0; round < 20; ++round) {
    usleep(2000);
    std::optional<RegistryKey> key = RegistryKey::Open(RegistryRoot::LocalMachine, kKey);
    ASSERT_TRUE(key) << "round " << round;
    ASSERT_EQ(key->ReadText(L"Before"), L"kept") << "round " << round;
  }
  kill(writer, SIGKILL);
  // The exit code must show death by SIGKILL, not a normal exit, so the kill came while the writer
  // was still in its endless loop.
  ASSERT_EQ(ExitCodeOf(writer), 128 + SIGKILL);
  std::optional<RegistryKey> key = RegistryKey::Open(RegistryRoot::LocalMachine, kKey);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->ReadText(L"Before"), L"kept");
  // A write succeeding after the kill shows that a lock the writer may have held died with it.
  EXPECT_EQ(key->WriteText(L"After", L"written"), RegistryResult::Ok) << "the dead writer's lock is gone";
  EXPECT_EQ(key->ReadText(L"After"), L"written");
}

TEST_F(RegistryStore, OneDocumentPerRootInTheRegistryFolder) {
  ASSERT_EQ(RegistryKey::Create(RegistryRoot::CurrentUser, L"Software\\QmTest")->WriteText(L"V", L"x"), RegistryResult::Ok);
  const std::filesystem::path file = platform::RegistryFolder() / "HKEY_CURRENT_USER.json";
  std::ifstream in(file);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  // The key path is stored as a JSON string, so each backslash appears doubled inside quotes in
  // the file.
  EXPECT_NE(text.find("\"Software\\\\QmTest\""), std::string::npos) << text;
  // Only the root that was written to gets a document; LocalMachine was never touched here.
  EXPECT_FALSE(std::filesystem::exists(platform::RegistryFolder() / "HKEY_LOCAL_MACHINE.json"));

  // A document nobody can parse is never overwritten: what it held may still be wanted.
  std::ofstream(file, std::ios::trunc) << "{ torn";
  // With the document truncated to unparseable text, Create must fail, and the file must keep
  // exactly those bytes.
  EXPECT_NE(RegistryKey::Create(RegistryRoot::CurrentUser, L"Software\\QmTest").has_value(), true);
  std::ifstream again(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), "{ torn");
}

}  // namespace
