// The download engine and libcurl's TLS under Wine, against the nginx the harness runs on Linux.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "download/download_impl.h"
#include "download/download_test_helpers.h"
#include "download/task.h"
#include "net/libcurl_tool.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"
#include "system/text_helpers.h"
#include "wine/served.h"

namespace {

namespace fs = std::filesystem;

// Download paths and URLs go to the engine as wide strings, converted from the ANSI code page.
std::wstring Wide(const std::string& s) { return FuntionImpl::AnsiToWide(s); }

// A fake machine: the network is always up, there are two processors, and the engine checks every
// 5 ms.
DownloadEnvironment Machine() {
  DownloadEnvironment env;
  env.isNetworkAlive = [] { return true; };
  env.processorCount = [] { return 2u; };
  env.watchIntervalMs = 5;
  return env;
}

// Points the CA file setting at the harness's test CA, so HTTPS downloads verify the server's
// certificate.
class ServedDownload : public ::testing::Test {
 protected:
  ServedDownload() : settings(dir.path() / "settings") {
    settings.set("endpoints", "ca_file", winetest::TestCa().string());
  }
  // Each case publishes under its own name: the web root is shared by the whole run.
  std::string Publish(const std::string& path, const std::string& bytes) {
    // Prefixes the case name: "pkg.bin" in case X becomes "X-pkg.bin". This keeps files and
    // access-log lines apart within the shared web root.
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name() + std::string("-") + path;
    fs::create_directories((winetest::WebRoot() / name).parent_path());
    dltest::WriteFile(winetest::WebRoot() / name, bytes);
    // Remembered so tests can look up their own requests in the access log.
    published = name;
    return name;
  }
  fs::path Local() const { return dir.path() / "out.bin"; }
  int Download(const std::string& url, DownloadEnvironment env = Machine()) {
    CDownLoadImpl engine(nullptr, std::move(env));
    std::string cdn;
    return engine.SuperDownloadFile(Wide(url), Wide(Local().string()), cdn, false, false);
  }

  qmtest::TempDir dir;
  qmtest::SettingsOverride settings;
  std::string published;
};

TEST_F(ServedDownload, OverHttpAndHttpsTheFileArrivesWholeAndPassesTheMd5Check) {
  // Three full segments plus 4321 bytes, so the last segment is partial.
  const std::string data = dltest::PatternBytes(3 * kSegmentSize + 4321);
  const std::string name = Publish("pkg.bin", data);
  for (const std::string& origin : {winetest::HttpOrigin(), winetest::HttpsOrigin()}) {
    SCOPED_TRACE(origin);
    // Removing the file and its .xml record makes each origin start from nothing instead of
    // resuming the previous download.
    fs::remove(Local());
    fs::remove(Local().string() + ".xml");
    ASSERT_EQ(Download(origin + "/" + name), ErrSuccess);
    EXPECT_EQ(dltest::ReadFile(Local()), data);
    EXPECT_TRUE(fs::exists(Local().string() + ".xml"));
    const std::wstring md5 = Wide(dltest::Md5Of(data));
    // A matching hash returns 1 and writes a .db file holding the version, "###" and the hash.
    EXPECT_EQ(CDownLoadImpl::checkMD5(Wide(Local().string()), md5, L"", L"1.0.0.1"), 1);
    EXPECT_EQ(dltest::ReadFile(Local().string() + ".db"), "1.0.0.1###" + dltest::Md5Of(data));
    // A hash that does not match returns 0.
    EXPECT_EQ(CDownLoadImpl::checkMD5(Wide(Local().string()), L"0123456789abcdef0123456789abcdef", L"", L"1"), 0);
  }
  // Two downloads, one over each origin, each sending every byte once as 206 ranged replies, give
  // exactly twice the size.
  EXPECT_EQ(winetest::ServedBytes("GET /" + name, 206), 2 * static_cast<long long>(data.size()))
      << "every byte fetched once per download";
}

TEST_F(ServedDownload, LostNetworkStopsWithTheRecordSavedAndTheNextRunFetchesOnlyTheRest) {
  const std::string data = dltest::PatternBytes(12 * kSegmentSize);
  const std::string url = winetest::HttpOrigin() + "/slow/" + Publish("pkg.bin", data);
  std::atomic<bool> alive{true};
  DownloadEnvironment env = Machine();
  env.isNetworkAlive = [&] { return alive.load(); };
  {
    // The progress callback reports the network lost once more than two segments are done, so the
    // engine stops with ErrNetworkDown.
    CDownLoadImpl engine([&](std::int64_t done, std::int64_t) { if (done > 2 * kSegmentSize) alive = false; }, env);
    std::string cdn;
    EXPECT_EQ(engine.SuperDownloadFile(Wide(url), Wide(Local().string()), cdn, false, false), ErrNetworkDown);
  }
  ASSERT_TRUE(fs::exists(Local().string() + ".xml"));
  // The file is allocated at full size from the start; the .xml record tells the next run what is
  // still missing.
  EXPECT_EQ(fs::file_size(Local()), data.size());  // kept at full size, so the next run resumes
  // nginx logs dropped connections only when it notices them, so the count is read once it has
  // settled.
  const long long first = winetest::SettledServedBytes("GET /slow/" + published, 206);
  EXPECT_GT(first, 0);
  EXPECT_LT(first, static_cast<long long>(data.size()));

  // A fresh engine with the network alive resumes from the saved record.
  ASSERT_EQ(Download(url), ErrSuccess);
  EXPECT_EQ(dltest::Md5Of(dltest::ReadFile(Local())), dltest::Md5Of(data));
  // nginx counts what it sent, some of which a stopped connection never delivered: the second run
  // must fetch less than the whole, and both together at least the whole.
  const long long total = winetest::ServedBytes("GET /slow/" + published, 206);
  EXPECT_LT(total - first, static_cast<long long>(data.size()));
  EXPECT_GE(total, static_cast<long long>(data.size()));
}

// Wine's Schannel checks nothing by itself; with the CA file libcurl checks the chain.
TEST(ServedTls, OnlyTheNamedCaIsTrusted) {
  qmtest::TempDir dir;
  qmtest::SettingsOverride settings(dir.path());
  const std::string url = winetest::HttpsOrigin() + "/";
  struct Case {
    fs::path ca;
    CURLcode expected;
  } cases[] = {{winetest::TestCa(), CURLE_OK}, {winetest::OtherCa(), CURLE_PEER_FAILED_VERIFICATION}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ca.string());
    settings.set("endpoints", "ca_file", c.ca.string());
    // A new tool is built after each change of the CA setting.
    CLibcurlTool tool;
    std::string body;
    const CURLcode rc = tool.httpGet(url, body, false);
    EXPECT_EQ(rc, c.expected) << curl_easy_strerror(rc);
  }
}

}  // namespace
