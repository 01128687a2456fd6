// Ctrl-C and termination during a download: the record is saved, the tool says how far it got,
// and the same command continues to the exact file.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "support/http_test_server.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"
#include "system/text_helpers.h"
#include "tool_process.h"

namespace {

namespace fs = std::filesystem;
using qmtest::HttpConnection;
using qmtest::HttpRequest;
using qmtest::TestHttpServer;

TEST(QmctlInterrupt, StopsWithTheRecordSavedAndResumesToTheExactFile) {
  qmtest::TempDir dir;
  qmtest::SettingsOverride settings(dir.path() / "settings");
  settings.set("platform", "network_alive", "1");
  constexpr std::int64_t kMiB = 1048576;
  const std::int64_t size = 24 * kMiB + 999;
  const std::string data = qmctltest::PatternBytes(static_cast<std::size_t>(size));
  std::atomic<std::int64_t> served{0};
  std::atomic<bool> slow{true};
  // The same bytes under two names: the last run continues a record made for the other one.
  TestHttpServer server([&](const HttpRequest& req, HttpConnection& conn) {
    if (req.method != "GET" || req.rangeFirst < 0) return qmtest::ServeFileBytes(req, conn, data);
    qmtest::ServeRangeInSlices(req, conn, data, 64 * 1024, std::chrono::milliseconds(10), served, slow);
  });
  const std::string url = server.origin() + "/pkg.bin";
  const std::string mirror = server.origin() + "/mirror/pkg.bin";
  const std::string file = (dir.path() / "pkg.bin").string();

  // Interrupts a run once the server has sent `until` bytes in it; returns its exit code.
  auto interruptedRun = [&](const std::string& tag, const std::string& address, int signal, std::int64_t until) {
    served = 0;
    qmctltest::ToolProcess tool(dir.path(), tag);
    EXPECT_TRUE(tool.start({"download", "--threads", "4", address, file}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (served < until && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    tool.signal(signal);
    const int code = tool.wait();
    return std::make_pair(code, tool.err());
  };
  const std::regex interrupted("qmctl: interrupted at ([0-9]+\\.[0-9]) %; run the same command again to resume\n");
  const std::regex resuming("qmctl: resuming: ([0-9]+\\.[0-9]) of 24\\.0 MiB already here\n");
  std::smatch m;

  const auto [first, firstErr] = interruptedRun("first", url, SIGINT, size / 3);
  EXPECT_EQ(first, 130) << firstErr;
  ASSERT_TRUE(std::regex_search(firstErr, m, interrupted)) << firstErr;
  const double stoppedAt = std::stod(m[1]);
  EXPECT_GT(stoppedAt, 10.0);
  EXPECT_LT(stoppedAt, 100.0);
  ASSERT_TRUE(fs::exists(file + ".xml"));

  // The second run says how much it found, then is asked to terminate.
  // Stopped early enough that the pieces its workers finish after the request cannot complete the file.
  const auto [second, secondErr] = interruptedRun("second", url, SIGTERM, size / 6);
  EXPECT_EQ(second, 143) << secondErr;
  ASSERT_TRUE(std::regex_search(secondErr, m, resuming)) << secondErr;
  EXPECT_EQ(secondErr.rfind("qmctl: resuming: ", 0), 0u) << secondErr;
  // The first run reported what its record holds.
  EXPECT_NEAR(std::stod(m[1]), stoppedAt / 100 * 24.0, 0.15);
  ASSERT_TRUE(std::regex_search(secondErr, m, interrupted)) << secondErr;

  // The last run comes from another address and finishes.
  slow = false;
  served = 0;
  qmctltest::ToolProcess last(dir.path(), "last");
  EXPECT_EQ(last.run({"download", "--threads", "4", mirror, file}), 0) << last.err();
  const std::string lastErr = last.err();
  EXPECT_EQ(lastErr.rfind("qmctl: resuming: ", 0), 0u) << lastErr;
  EXPECT_NE(lastErr.find("\nqmctl: the resume record was made for " + url + "; the rest comes from this address\n"), std::string::npos) << lastErr;
  EXPECT_EQ(FuntionImpl::Md5Hex(qmctltest::ReadAll(file)), FuntionImpl::Md5Hex(data));
  EXPECT_LT(served, size);  // it continued rather than started over
}

}  // namespace
