// The tool as a user runs it: a child process with its exit code and output.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "download/task.h"
#include "download_test_helpers.h"
#include "support/http_test_server.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using qmtest::HttpConnection;
using qmtest::HttpRequest;
using qmtest::TestHttpServer;

// Starts qmctl with the arguments, its stdout and stderr going to files.
pid_t Start(const std::vector<std::string>& args, const fs::path& out, const fs::path& err) {
  std::vector<std::string> all{QMCTL_PATH};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Exit code, or 128 + signal.
int Wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class Tool : public ::testing::Test {
 protected:
  int Run(const std::vector<std::string>& args) {
    const pid_t pid = Start(args, dir.path() / "out.txt", dir.path() / "err.txt");
    EXPECT_GT(pid, 0);
    return pid > 0 ? Wait(pid) : -1;
  }
  std::string Out() const { return dltest::ReadFile(dir.path() / "out.txt"); }
  std::string Err() const { return dltest::ReadFile(dir.path() / "err.txt"); }

  qmtest::TempDir dir;
  qmtest::SettingsOverride settings{dir.path() / "settings"};
};

TEST_F(Tool, Md5PrintsLikeMd5sum) {
  const fs::path file = dir.path() / "pkg.bin";
  dltest::WriteFile(file, "abc");
  EXPECT_EQ(Run({"md5", file.string()}), 0);
  EXPECT_EQ(Out(), "900150983cd24fb0d6963f7d28e17f72  " + file.string() + "\n");
  EXPECT_EQ(Run({"md5", (dir.path() / "missing").string()}), 1);
  EXPECT_EQ(Out(), "");
}

TEST_F(Tool, DownloadExitsWithTheEngineCodeAndNamesIt) {
  settings.set("platform", "network_alive", "1");
  int port;
  {
    TestHttpServer gone([](const HttpRequest&, HttpConnection&) {});
    port = gone.port();
  }
  EXPECT_EQ(Run({"download", "http://127.0.0.1:" + std::to_string(port) + "/x.bin", (dir.path() / "x.bin").string()}), 6);
  EXPECT_NE(Err().find("ErrGetContentLength"), std::string::npos) << Err();
  EXPECT_EQ(Run({"download", "--threads", "0", "http://127.0.0.1:1/x", "x"}), 2);
}

// The case users care about: the download process is killed outright halfway, started again,
// and finishes with the right file without fetching much more than what was missing.
TEST_F(Tool, KilledHalfwayResumesToTheExactFile) {
  settings.set("platform", "network_alive", "1");
  const std::int64_t size = 32 * kSegmentSize + 5000;
  const std::string data = dltest::PatternBytes(static_cast<std::size_t>(size));
  std::atomic<std::int64_t> served{0};
  std::atomic<bool> slow{true};
  TestHttpServer server([&](const HttpRequest& req, HttpConnection& conn) {
    if (req.method != "GET" || req.rangeFirst < 0) return qmtest::ServeFileBytes(req, conn, data);
    qmtest::ServeRangeInSlices(req, conn, data, 128 * 1024, std::chrono::milliseconds(12), served, slow);
  });
  const fs::path local = dir.path() / "pkg.bin";
  const std::string url = server.origin() + "/pkg.bin";

  const pid_t first = Start({"download", "--threads", "4", url, local.string()}, dir.path() / "out1.txt",
                            dir.path() / "err1.txt");
  ASSERT_GT(first, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Bytes sent can sit in socket buffers while a loaded machine keeps the tool from reading them:
  // wait for its first record save as well.
  while ((served < size / 2 || !fs::exists(local.string() + ".xml")) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  kill(first, SIGKILL);
  EXPECT_EQ(Wait(first), 128 + SIGKILL);
  const std::int64_t servedBefore = served;
  ASSERT_GE(servedBefore, size / 2);
  ASSERT_LT(servedBefore, size);
  ASSERT_TRUE(fs::exists(local.string() + ".xml"));

  slow = false;
  served = 0;
  EXPECT_EQ(Run({"download", "--threads", "4", url, local.string()}), 0) << Err();
  EXPECT_EQ(dltest::Md5Of(dltest::ReadFile(local)), dltest::Md5Of(data));
  // Lost at most: what arrived after the last tenth-of-progress save, and the workers' unwritten buffers.
  EXPECT_LT(served, size - servedBefore / 2);
  EXPECT_LE(servedBefore + served, size + size / 10 + 5 * kSegmentSize);
}

// A disk that refuses bytes ends the download at once with 7 (not 10 after 30 s of retries), the
// cause in the log and the record saved. The file size limit of the shell stands in for a full disk.
TEST_F(Tool, AFailingLocalWriteEndsAtOnceWithTheCauseLogged) {
  settings.set("platform", "network_alive", "1");
  const std::string data = dltest::PatternBytes(8 * kSegmentSize);
  TestHttpServer server([&](const HttpRequest& req, HttpConnection& conn) { qmtest::ServeFileBytes(req, conn, data); });
  const fs::path local = dir.path() / "pkg.bin";
  const fs::path log = dir.path() / "download.log";
  // Writes past 2 MiB (4 MiB where blocks are 1 KiB) fail with "file too large" instead of a signal.
  const std::string script = "trap '' XFSZ; ulimit -f 4096; exec \"$0\" download --log \"$1\" \"$2\" \"$3\"";
  std::vector<std::string> args{"/bin/sh", "-c", script, QMCTL_PATH, log.string(), server.origin() + "/pkg.bin",
                                local.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv.data(), environ), 0);
  EXPECT_EQ(Wait(pid), 7);
  const std::string text = dltest::ReadFile(log);
  EXPECT_NE(text.find(" [Error]: write local file fail"), std::string::npos) << text;
  EXPECT_NE(text.find(" Write error: File too large"), std::string::npos) << text;
  EXPECT_TRUE(fs::exists(local.string() + ".xml"));
  // The probe, the first round of runs, and at most one more per worker before the stop is seen.
  EXPECT_LE(server.requestCount(), 1u + 2u * 4u);
}

}  // namespace
