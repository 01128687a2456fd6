// The named mutex must exclude both threads of one process and other processes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/named_mutex.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"

namespace {

TEST(NamedMutex, ExcludesThreadsSharingOneObject) {
  qmtest::TempDir dir;
  // The settings point at the temporary folder, so the mutex keeps its lock file in a runtime
  // folder under it, as the planted-link test shows.
  qmtest::SettingsOverride settings(dir.path());
  platform::NamedMutex mutex("threads");
  ASSERT_TRUE(mutex.valid());
  std::atomic<int> inside{0};
  std::atomic<bool> overlap{false};
  std::vector<std::thread> threads;
  // Four threads each enter 200 times through the one shared object, so exclusion is tested within
  // a process, not just between processes.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        mutex.lock();
        // fetch_add returns the count from before this thread entered, so anything but 0 means
        // another thread was inside at the same time.
        if (inside.fetch_add(1) != 0) overlap = true;
        // Yielding while inside widens the window in which a second thread could slip in if the
        // lock let it.
        std::this_thread::yield();
        inside.fetch_sub(1);
        mutex.unlock();
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_FALSE(overlap);
}

TEST(NamedMutex, ExcludesAnotherProcessAndIsFreedWhenItDies) {
  qmtest::TempDir dir;
  qmtest::SettingsOverride settings(dir.path());
  platform::NamedMutex mine("shared_name");
  mine.lock();
  // The parent holds the lock before forking, so the child's own object under the same name must
  // fail try_lock. The child reports that failure as exit status 0.
  pid_t child = fork();
  if (child == 0) {
    platform::NamedMutex theirs("shared_name");
    // _exit ends the child without running the test's destructors or gtest's teardown, which
    // belong to the parent.
    _exit(theirs.try_lock() ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the other process took a held mutex";
  mine.unlock();

  child = fork();
  if (child == 0) {
    platform::NamedMutex theirs("shared_name");
    // This child exits while still holding the lock; the parent's try_lock below passes only if
    // the lock goes away with the process.
    theirs.lock();
    _exit(0);  // dies holding it
  }
  waitpid(child, &status, 0);
  EXPECT_TRUE(mine.try_lock()) << "a dead owner's lock was not released";
  mine.unlock();
}

TEST(NamedMutex, NeverFollowsALinkPlantedForItsLockFile) {
  qmtest::TempDir dir;
  qmtest::SettingsOverride settings(dir.path());
  const auto target = dir.path() / "created_by_the_lock";
  // The link sits where the lock file for the name "planted" would go and points at a file that
  // does not exist. The mutex must refuse to be made rather than open through the link and create
  // that file.
  std::filesystem::create_symlink(target, dir.path() / "runtime" / "planted.lock");
  platform::NamedMutex mutex("planted");
  EXPECT_FALSE(mutex.valid());
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST(NamedMutex, RefusesARuntimeFolderOthersMayWrite) {
  qmtest::TempDir dir;
  qmtest::SettingsOverride settings(dir.path());
  // perms::all gives everyone write access to the runtime folder, and a mutex made under such a
  // folder must come out invalid.
  std::filesystem::permissions(dir.path() / "runtime", std::filesystem::perms::all);
  platform::NamedMutex mutex("shared_folder");
  EXPECT_FALSE(mutex.valid());
}

TEST(NamedMutex, DifferentNamesDoNotBlockEachOther) {
  qmtest::TempDir dir;
  qmtest::SettingsOverride settings(dir.path());
  platform::NamedMutex a("KDR_Downloader_113"), b("KDR_Downloader_114");
  a.lock();
  EXPECT_TRUE(b.try_lock());
  b.unlock();
  a.unlock();
}

}  // namespace
