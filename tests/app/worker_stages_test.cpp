// The worker's stages one at a time: the address choice with its 64-bit fallback, and the record an
// earlier download left.
#include <fstream>

#include "app/install/remote_path.h"
#include "app/install/worker_run.h"
#include "system/install_checks.h"
#include "system/text_helpers.h"
#include "worker_fixture.h"

namespace {

namespace fs = std::filesystem;
using apptest::WorkerTest;

// The first candidate that is neither a CDN address nor one containing "dl." wins. A duplicate
// address is accepted as is. When every candidate is skipped, the result is empty and the log
// shows the failure line.
TEST_F(WorkerTest, RemotePathPrefersTheProductServer) {
  const struct {
    const char* what;
    std::vector<std::wstring> candidates;
    std::wstring chosen;
  } cases[] = {
      {"empty list", {}, L""},
      {"server after CDN", {L"https://cdn.example/p.exe", L"https://www.example/p.exe"}, L"https://www.example/p.exe"},
      {"dl. in the file name", {L"https://www.example/setup_dl.exe", L"https://w2.example/p.exe"},
       L"https://w2.example/p.exe"},
      {"the same address twice", {L"https://a.example/p.exe", L"https://a.example/p.exe"}, L"https://a.example/p.exe"},
      {"CDN only", {L"https://cdn.example/p.exe"}, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptied per case so hasLine cannot match a line left by an earlier case.
    log.clear();
    EXPECT_EQ(app::checkRemotePath(c.candidates, 1, window), c.chosen);
    // With no RequestTooMuchTimes value stored, the flag logs as 0.
    EXPECT_TRUE(log.hasLine(" isForbidCDN: 0"));
    EXPECT_TRUE(log.hasLine(c.chosen.empty() ? " checkRemotePath fail: -1"
                                             : " UrlUsed: " + FuntionImpl::WideToAnsi(c.chosen)));
  }
}

// A stored counter only flips the logged flag to 1. The CDN address is skipped just as it is
// without the counter.
TEST_F(WorkerTest, RemotePathOnlyLogsTheCdnRequestCounter) {
  window.config.Software_name = L"QmCounter";
  ASSERT_TRUE(FuntionImpl::WriteUninstallValue(window, L"RequestTooMuchTimes", L"4"));
  EXPECT_EQ(app::checkRemotePath({L"https://cdn.example/p.exe", L"https://a.example/p.exe"}, 1, window),
            L"https://a.example/p.exe");
  EXPECT_TRUE(log.hasLine(" isForbidCDN: 1"));
}

// The 64-bit link is probed only under WOW64. A 404 switches to the Download_url label unless it
// is a CDN or "dl." host. Failing that, it switches to the Extra_download_url label under the same
// rule. Otherwise the link is kept. A 404 with no Download_url label keeps the link even when an
// extra label exists, and a missing status also keeps it.
TEST_F(WorkerTest, SixtyFourBitLinkFallsBackOnlyOnA404) {
  const std::wstring link64 = L"https://www.example/product_64.exe";
  const struct {
    const char* what;
    bool wow64;
    std::optional<long> status;
    std::optional<std::wstring> downloadLabel, extraLabel;
    std::wstring chosen;
    int probes;
  } cases[] = {
      {"32-bit Windows never probes", false, 404, L"https://www.example/p.exe", {}, link64, 0},
      {"found: kept", true, 200, L"https://www.example/p.exe", {}, link64, 1},
      {"404: Download_url label", true, 404, L"https://www.example/p.exe", L"https://x.example/e.exe",
       L"https://www.example/p.exe", 1},
      {"404, Download_url on a CDN: the extra label", true, 404, L"https://dl.example/p.exe",
       L"https://x.example/e.exe", L"https://x.example/e.exe", 1},
      {"404, both labels on a CDN: kept", true, 404, L"https://dl.example/p.exe", L"https://cdn.example/e.exe",
       link64, 1},
      {"404 without a Download_url label: kept", true, 404, std::nullopt, L"https://x.example/e.exe", link64, 1},
      {"no HTTP client: kept", true, std::nullopt, L"https://www.example/p.exe", {}, link64, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    window.config.m_vecRemotePath = {link64};
    // Both labels are removed first so a label set by an earlier case does not leak into this one.
    window.labels.erase("Download_url");
    window.labels.erase("Extra_download_url");
    if (c.downloadLabel) window.labels["Download_url"] = *c.downloadLabel;
    if (c.extraLabel) window.labels["Extra_download_url"] = *c.extraLabel;
    int probes = 0;
    env.isWow64 = [&] { return c.wow64; };
    env.probeStatus = [&](const std::string& url, int& curlCode) {
      ++probes;
      // Any probe must be for the 64-bit link itself, never for a fallback.
      EXPECT_EQ(url, FuntionImpl::WideToAnsi(link64));
      curlCode = 0;
      return c.status;
    };
    events.clear();
    app::worker::WorkerRun run(window, env);
    // nullopt in every case: this stage lets the run go on whichever address it settles on.
    EXPECT_EQ(app::worker::ChooseAddress(run), std::nullopt);
    EXPECT_EQ(window.shared.urlUsed(), c.chosen);
    EXPECT_EQ(probes, c.probes);
    // 64PC32Link is recorded once exactly when the chosen address differs from the 64-bit link.
    EXPECT_EQ(LabelsOf("64PC32Link").size(), c.chosen == link64 ? 0u : 1u);
  }
}

TEST_F(WorkerTest, AnEarlierDownloadIsKeptOnlyForTheSameVersionAndDigest) {
  window.config.Md5 = L"0123456789abcdef0123456789abcdef";
  window.config.Md5_extra = L"fedcba9876543210fedcba9876543210";
  window.config.Extra_download_url = L"https://www.example/product_setup.exe";
  window.labels["Extra_download_url"] = window.config.Extra_download_url;
  const struct {
    const char* what;
    std::optional<std::string> record;
    bool kept;
  } cases[] = {
      {"no record", std::nullopt, true},
      {"same version and digest", "1.0.0.0###0123456789ABCDEF0123456789ABCDEF", true},
      {"the second digest", "1.0.0.0###fedcba9876543210fedcba9876543210", true},
      {"another version", "0.9.0.0###0123456789abcdef0123456789abcdef", false},
      {"another digest", "1.0.0.0###ffffffffffffffffffffffffffffffff", false},
      {"no separator", "1.0.0.0 0123456789abcdef0123456789abcdef", true},
      {"empty", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    app::worker::WorkerRun run(window, env);
    ASSERT_TRUE(app::GetDownloadDir(window, run.downloadDir));
    // The package path depends on the download folder, so GetDownloadDir must run first.
    run.paths = app::GetPackagePaths(window, run.downloadDir);
    const fs::path package = FuntionImpl::WideToAnsi(run.paths.package);
    EXPECT_EQ(package, PackagePath());
    std::ofstream(package) << "partial";
    std::ofstream(package.string() + ".xml") << "<resume/>";
    if (c.record) std::ofstream(package.string() + ".db") << *c.record << "\n";

    app::worker::ApplyDownloadRecord(run);

    EXPECT_EQ(fs::exists(package), c.kept);
    EXPECT_EQ(fs::exists(package.string() + ".xml"), c.kept);
    // The record file is removed in every case, whether or not the package was kept.
    EXPECT_FALSE(fs::exists(package.string() + ".db"));
  }
}

// The folder name is the embedded file name without its extension. ClearAppData deletes the
// package and its .xml but leaves the .db record in place.
TEST_F(WorkerTest, ClearAppDataRemovesThePackageAndItsResumeRecord) {
  window.labels["Extra_download_url"] = L"https://www.example/product_setup.exe";
  std::wstring downloadDir;
  ASSERT_TRUE(app::GetDownloadDir(window, downloadDir));
  EXPECT_EQ(fs::path(FuntionImpl::WideToAnsi(downloadDir)), tmp / "product_setup" / "");
  const fs::path package = PackagePath();
  std::ofstream(package) << "x";
  std::ofstream(package.string() + ".xml") << "x";
  std::ofstream(package.string() + ".db") << "x";
  app::ClearAppData(window);
  EXPECT_FALSE(fs::exists(package));
  EXPECT_FALSE(fs::exists(package.string() + ".xml"));
  EXPECT_TRUE(fs::exists(package.string() + ".db"));
}

}  // namespace
