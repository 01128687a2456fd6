// A disk that fills up ends the download with the system's reason, not a 30 s stall.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/http_test_server.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"
#include "tool_process.h"

namespace {

namespace fs = std::filesystem;

TEST(QmctlDiskFull, NoSpaceLeftIsNamed) {
  qmtest::TempDir dir;
  qmtest::SettingsOverride settings(dir.path() / "settings");
  settings.set("platform", "network_alive", "1");
  // A 1 MiB file system of its own, in a mount namespace only the tool sees.
  const fs::path small = dir.path() / "small";
  fs::create_directories(small);
  const std::vector<std::string> onSmallDisk = {"unshare", "-m", "--propagation", "private", "sh", "-c",
                                                "mount -t tmpfs -o size=1m tmpfs \"$0\" && exec \"$@\"",
                                                small.string()};
  qmctltest::ToolProcess probe(dir.path(), "probe");
  probe.wrapIn(onSmallDisk);
  if (probe.run({"--version"}) != 0) GTEST_SKIP() << "no private tmpfs here: " << probe.err();

  const std::string data = qmctltest::PatternBytes(4 * 1048576);
  qmtest::TestHttpServer server(
      [&](const qmtest::HttpRequest& req, qmtest::HttpConnection& conn) { qmtest::ServeFileBytes(req, conn, data); });
  qmctltest::ToolProcess tool(dir.path(), "full");
  tool.wrapIn(onSmallDisk);
  const std::string file = (small / "pkg.bin").string();
  EXPECT_EQ(tool.run({"download", server.origin() + "/pkg.bin", file}), 7) << tool.err();
  EXPECT_EQ(tool.firstErrLine(), "qmctl: " + file + ": No space left on device (ErrOpenLocalFile)");
}

}  // namespace
