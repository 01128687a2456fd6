// Finding a window by class name from another process, and asking it to come to the front.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/native_window.h"
#include "platform/window_backend.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"

// The environment block of this process; SpawnChild copies every entry of it so the child sees the
// same settings override, then adds its own variable.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// The class name both processes use. The negative check further down uses a name that differs only
// in its last digit, so a match on a prefix would show up there.
const wchar_t kClass[] = L"QM_UI_Frame_4711";

// This test program again, running only the child case; it shares the runtime folder through the
// inherited settings file.
pid_t SpawnChild(const std::string& readyFile) {
  // Reads the Linux /proc link, so the child runs this same test binary.
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  // Limits the child to the WindowClassChild case. Without the filter it would also run the
  // WindowClass tests and spawn children of its own.
  std::string filter = "--gtest_filter=WindowClassChild.*";
  std::string ready = "QM_CLASS_CHILD_READY=" + readyFile;
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  // ServesOneActivation skips itself when this variable is absent, so in the parent's own run it
  // does nothing.
  env.push_back(ready);
  // The argv and envp entries point into self, filter and env, which must stay alive until
  // posix_spawn returns.
  std::vector<char*> envp, argv{self.data(), filter.data(), nullptr};
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  // -1 means the spawn failed, and the caller's ASSERT_GT stops the test.
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

bool WaitForFile(const std::filesystem::path& p) {
  // Polls up to 500 times at 20 ms, which is about 10 s, before giving up.
  for (int i = 0; i < 500 && !std::filesystem::exists(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return std::filesystem::exists(p);
}

int ExitCode(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // Uses the shell convention: a normal exit gives its code, and a signal gives 128 plus its
  // number, so SIGKILL (9) gives 137. A failed waitpid gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The running instance: a headless window of the class, which exits 0 once another process has
// activated it (restored from minimised, with an Activate event).
TEST(WindowClassChild, ServesOneActivation) {
  const char* ready = std::getenv("QM_CLASS_CHILD_READY");
  if (!ready) GTEST_SKIP() << "runs as the other process of WindowClass tests";
  auto system = platform::OpenWindowSystem(platform::WindowBackend::Headless);
  platform::WindowOptions o;
  o.className = kClass;
  o.width = o.height = 10;
  auto window = system->NewWindow(o);
  // The window starts minimised, so the check below shows that the activation also restored it.
  window->Minimize();
  bool activated = false;
  window->SetHandler([&](const platform::Event& e) { activated |= e.type == platform::EventType::Activate; });
  // The ready file is written only after the window and its handler exist, so the parent can find
  // the class as soon as it sees the file.
  std::ofstream(ready) << "ready";
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (!activated && Clock::now() < deadline) system->Wait(deadline);
  // A failed assertion makes the child exit nonzero, which the parent sees through ExitCode.
  ASSERT_TRUE(activated);
  EXPECT_FALSE(window->IsMinimized());
  EXPECT_TRUE(window->IsVisible());
}

TEST(WindowClass, SecondProcessFindsAndActivatesTheFirst) {
  qmtest::TempDir dir;
  qmtest::SettingsOverride settings(dir.path());
  // Before any child runs, the name must be neither findable nor activatable.
  EXPECT_FALSE(platform::FindWindowByClass(kClass));
  EXPECT_FALSE(platform::ActivateWindowByClass(kClass));

  const auto ready = dir.path() / "ready";
  pid_t child = SpawnChild(ready.string());
  ASSERT_GT(child, 0);
  ASSERT_TRUE(WaitForFile(ready));
  EXPECT_TRUE(platform::FindWindowByClass(kClass));
  EXPECT_FALSE(platform::FindWindowByClass(L"QM_UI_Frame_4712"));
  // The name is taken while its owner lives.
  EXPECT_FALSE(platform::ListenWindowClass(kClass, [] {}));
  EXPECT_TRUE(platform::ActivateWindowByClass(kClass));
  // This blocks until the child ends. It gives 0 only if the child saw Activate and the window was
  // restored and visible.
  EXPECT_EQ(ExitCode(child), 0);
  // Once the owner is gone, the name no longer resolves.
  EXPECT_FALSE(platform::FindWindowByClass(kClass));
}

TEST(WindowClass, ADeadOwnersSocketIsTakenOver) {
  qmtest::TempDir dir;
  qmtest::SettingsOverride settings(dir.path());
  const auto ready = dir.path() / "ready";
  pid_t child = SpawnChild(ready.string());
  ASSERT_GT(child, 0);
  ASSERT_TRUE(WaitForFile(ready));
  kill(child, SIGKILL);  // leaves its socket file behind
  // Reaps the killed child, so it is surely dead before the stale name is checked.
  ExitCode(child);
  // A leftover socket with no live owner does not count as a found window.
  EXPECT_FALSE(platform::FindWindowByClass(kClass));
  int activations = 0;
  {
    auto listener = platform::ListenWindowClass(kClass, [&] { ++activations; });
    ASSERT_TRUE(listener);
    // The listener is destroyed at the end of this block, after its callback has run once.
    EXPECT_TRUE(platform::ActivateWindowByClass(kClass));
  }
  EXPECT_EQ(activations, 1);
  EXPECT_FALSE(platform::FindWindowByClass(kClass));
}

TEST(WindowClass, LongAndUnusualClassNamesStillWork) {
  qmtest::TempDir dir;
  qmtest::SettingsOverride settings(dir.path());
  // A 300-character name, one with a path separator and spaces, and one made of non-ASCII
  // characters.
  const std::wstring names[] = {std::wstring(300, L'x'), L"with/slash and spaces", L"\u4e2d\u6587"};
  for (const std::wstring& name : names) {
    auto listener = platform::ListenWindowClass(name, [] {});
    ASSERT_TRUE(listener);
    EXPECT_TRUE(platform::FindWindowByClass(name));
  }
  // "/" and "_" must map to different names, or this lookup would find the slash name's listener.
  EXPECT_FALSE(platform::FindWindowByClass(L"with_slash and spaces"));
}

}  // namespace
