// Whole install attempts: packages served on loopback, signed stand-in installers run for real.
#include <algorithm>
#include <chrono>
#include <fstream>

#include "app/install/install_worker.h"
#include "platform/folders.h"
#include "support/http_test_server.h"
#include "system/text_helpers.h"
#include "worker_fixture.h"

namespace {

namespace fs = std::filesystem;
using apptest::Signed;
using apptest::Signing;
using apptest::WorkerTest;

// Flattens each funnel step to "coreFunc step action", adding " kit" for companion steps. For
// example, toolkit step 3 of Md5Check with action Md5CheckStart_71 becomes "Md5Check 3
// Md5CheckStart_71 kit".
std::vector<std::string> Steps(const std::vector<app::FunnelStep>& funnel) {
  std::vector<std::string> out;
  for (const auto& s : funnel)
    out.push_back(s.coreFunc + " " + std::to_string(s.step) + " " + s.action + (s.toolkit ? " kit" : ""));
  return out;
}

// Returns the percentages carried in the wParam of progress messages, in the order they were
// posted.
std::vector<int> Progress(const apptest::RecordingWindow& window) {
  std::vector<int> out;
  for (const auto& m : window.posted())
    if (m.message == app::WM_DOWNLOAD_PROGRESS) out.push_back(static_cast<int>(m.wParam));
  return out;
}

// Removes progress messages so the remaining milestones can be compared as an exact sequence.
std::vector<unsigned> WithoutProgress(const std::vector<unsigned>& messages) {
  std::vector<unsigned> out;
  for (unsigned m : messages)
    if (m != app::WM_DOWNLOAD_PROGRESS) out.push_back(m);
  return out;
}

TEST_F(WorkerTest, DownloadsVerifiesAndRunsTheInstallerSilently) {
  ASSERT_TRUE(server->ok());
  const fs::path args = dir.path() / "args.txt";
  const std::string package = Signed(apptest::InstallerScript(args), Signing::Signed, dir.path());
  ASSERT_FALSE(package.empty());
  UseMainPackage(package);
  // With the start flag set, the run must end by posting WM_START_PRODUCT after the install
  // finishes.
  window.config.NeedStart_flag = 1;

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(WithoutProgress(window.messages()),
            (std::vector<unsigned>{app::WM_VERIFY_STARTED, app::WM_INSTALL_STARTED, app::WM_INSTALL_FINISHED,
                                   app::WM_START_PRODUCT}));
  const std::vector<int> progress = Progress(window);
  ASSERT_FALSE(progress.empty());
  // With no companions, progress is expected to reach 80 and never go back.
  EXPECT_EQ(progress.back(), 80);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(window.shared.packageTotalBytes.load(), package.size());
  EXPECT_EQ(window.shared.urlUsed(), window.config.Extra_download_url);
  EXPECT_EQ(window.shared.verifyDone.load(), 1);
  EXPECT_EQ(window.shared.installDone.load(), 1);

  EXPECT_EQ(Actions("Download"), (std::vector<std::string>{"3.Downloading...", "4.DownFinsh", "Md5CheckStart",
                                                           "Md5CheckFinsh", "5.ProgramInstall", "6.ProgramFinsh"}));
  EXPECT_EQ(LabelsOf("4.DownFinsh"), std::vector<std::string>{"First"});
  // The fixture's tick count never moves, so the download measures zero seconds and no speed. The
  // time is labelled under the Server category and none under CDN.
  EXPECT_EQ(LabelsOf("DownloadSpeed"), std::vector<std::string>{"0.00MB/s"}) << "the injected clock stood still";
  EXPECT_EQ(LabelsOf("Server", "DownloadTime"), std::vector<std::string>{"0s"});
  EXPECT_TRUE(LabelsOf("CDN", "DownloadTime").empty());
  EXPECT_EQ(LabelsOf("ProductVersion"), std::vector<std::string>{"1.0.0.0"});
  EXPECT_TRUE(LabelsOf("FlowError").empty());
  EXPECT_TRUE(Reports().empty());
  // Each stage's numbered steps sit between CoreFuncStart and CoreFuncEnd; Downloading shows no
  // CoreFuncStart here.
  EXPECT_EQ(Steps(Funnel()),
            (std::vector<std::string>{"Downloading 2 Downloading", "Downloading 3 DownFinsh", "Downloading 0 CoreFuncEnd",
                                      "Md5Check 0 CoreFuncStart", "Md5Check 1 Md5CheckStart", "Md5Check 2 Md5CheckFinsh",
                                      "Md5Check 0 CoreFuncEnd", "Installing 0 CoreFuncStart",
                                      "Installing 1 ProgramInstall", "Installing 2 ProgramFinsh",
                                      "Installing 0 CoreFuncEnd"}));

  const std::string install = (dir.path() / "Programs" / "QmDemo").string();
  // The install folder comes from the fixture, and the log name from env.now's fixed local time
  // inside the redirected tmp folder. The last argument is the file name of env.programPath.
  EXPECT_EQ(Lines(args), (std::vector<std::string>{"/VERYSILENT", "/SP-", "/NORESTART", "/DIR=" + install, "/LANG=en",
                                                   "/LOG=" + (tmp / "QmDemo_Setup_20261217090507.log").string(),
                                                   "/sptrack", "Setup_abc12.exe"}));
  EXPECT_TRUE(log.hasLine(" [Download File Path]: " + PackagePath().string()));
  EXPECT_TRUE(log.hasLine(" Cmd Finished, nWaitSeconds: 0"));
  // The fixture's waitStep blocks until the script exits, so exactly one step is counted and the
  // log reports zero seconds waited.
  EXPECT_EQ(waitSteps, 1);
  EXPECT_TRUE(fs::exists(PackagePath())) << "the package stays for a retry or the user";
}

TEST_F(WorkerTest, ToolkitCompanionsDownloadVerifyAndInstallAfterTheProduct) {
  ASSERT_TRUE(server->ok());
  const fs::path mainArgs = dir.path() / "main.txt", kitArgs = dir.path() / "kit.txt", badArgs = dir.path() / "bad.txt";
  const std::string mainPackage = Signed(apptest::InstallerScript(mainArgs), Signing::Signed, dir.path());
  UseMainPackage(mainPackage);
  const std::string kit = Signed(apptest::InstallerScript(kitArgs), Signing::Signed, dir.path());
  AddCompanion(71, "kit_a.exe", kit, L"KitA");
  // This companion's script is unsigned, so it must be downloaded and checked but never run.
  AddCompanion(72, "kit_b.exe", Signed(apptest::InstallerScript(badArgs), Signing::Unsigned, dir.path()), L"KitB");

  EXPECT_EQ(Run(), 0);

  // Main package 0-40, first companion 40-60, second 60-80.
  const std::vector<int> progress = Progress(window);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  // The end mark of each band must appear among the posted percentages, whatever steps lie
  // between.
  for (int mark : {40, 60, 80}) EXPECT_NE(std::find(progress.begin(), progress.end(), mark), progress.end()) << mark;
  EXPECT_EQ(window.shared.toolkitCount.load(), 2);
  EXPECT_EQ(window.shared.packageTotalBytes.load(), mainPackage.size()) << "the companions' sizes are not the package's";
  // The speed counts the main package and both companions: the clock stood still, so 0 here.
  EXPECT_EQ(LabelsOf("DownloadSpeed", "Other"), std::vector<std::string>{"0.00MB/s"});

  // Companion events carry the pid as their label, in the order the companions were added.
  EXPECT_EQ(LabelsOf("3.DownloadingIsChToolKit"), (std::vector<std::string>{"71", "72"}));
  EXPECT_EQ(LabelsOf("4.DownFinshIsChToolKit"), (std::vector<std::string>{"71", "72"}));
  EXPECT_EQ(LabelsOf("Md5CheckStartIsChToolKit"), (std::vector<std::string>{"71", "72"}));
  // The unsigned companion is left out of the installation.
  EXPECT_EQ(LabelsOf("5.ProgramInstallIsChToolKit"), std::vector<std::string>{"71"});
  EXPECT_EQ(LabelsOf("6.ProgramFinshIsChToolKit"), std::vector<std::string>{"71"});
  // Companion record 1 must not be marked downloaded, and the unsigned script must not have
  // written its argument file.
  EXPECT_FALSE(window.companions.record(1)->downloaded);
  EXPECT_FALSE(fs::exists(badArgs));

  const auto funnel = Steps(Funnel());
  // Companion funnel steps continue each stage's numbering after the main package's steps, e.g.
  // Downloading steps 4 to 7 for the two kits.
  for (const char* step : {"Downloading 4 Downloading_71 kit", "Downloading 5 DownFinsh_71 kit",
                           "Downloading 6 Downloading_72 kit", "Downloading 7 DownFinsh_72 kit",
                           "Md5Check 3 Md5CheckStart_71 kit", "Md5Check 6 Md5CheckFinsh_72 kit",
                           "Installing 3 ProgramInstall_71 kit", "Installing 4 ProgramFinsh_71 kit"})
    EXPECT_NE(std::find(funnel.begin(), funnel.end(), step), funnel.end()) << step;

  const std::string install = (dir.path() / "Programs" / "QmDemo").string();
  const std::string kitPath = (dir.path() / "work" / "kit_a.exe").string();
  // The companion installs into its own folder under the product's install folder and logs next to
  // its downloaded file in the work folder.
  EXPECT_EQ(Lines(kitArgs), (std::vector<std::string>{"/VERYSILENT", "/SP-", "/NORESTART", "/DIR=" + install + "/KitA",
                                                      "/LANG=en", "/LOG=" + kitPath + ".install.log", "/sptrack",
                                                      "Setup_abc12.exe"}));
  EXPECT_TRUE(fs::exists(mainArgs));
  EXPECT_TRUE(log.hasLine(" Install finish: 0"));
}

TEST_F(WorkerTest, ThreeFailedAttemptsThenASuccessCarryOn) {
  const std::string package = Signed(apptest::InstallerScript(dir.path() / "args.txt"), Signing::Signed, dir.path());
  ASSERT_FALSE(package.empty());
  UseMainPackage(package);
  // The engine asks at every watch round; the first three attempts each end on their first look.
  std::atomic<int> looks{0};
  // looks reaches 1, 2 and 3 on the first three calls, each giving false and ending an attempt.
  // From the fourth call on it gives true and the download goes through.
  env.download.isNetworkAlive = [&] { return ++looks > 3; };

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(LabelsOf("FlowError"), (std::vector<std::string>{"DL010", "DL010", "DL010"}));
  EXPECT_EQ(LabelsOf("DownErrorCode"), (std::vector<std::string>{"error9", "error9", "error9"}));
  EXPECT_EQ(LabelsOf("4.DownFinsh"), std::vector<std::string>{"AutoRetry"});
  // The log numbers the failed attempts 0 to 2 and the success as retry 3. The success line holds
  // a full-width comma, so it is compared after WideToAnsi.
  for (int n : {0, 1, 2}) EXPECT_TRUE(log.hasLine(" The Retry Frequency is: " + std::to_string(n))) << n;
  EXPECT_TRUE(log.hasLine(FuntionImpl::WideToAnsi(L"Success\uFF0CThe Retry Frequency is: 3")));
  EXPECT_EQ(window.messages().back(), app::WM_INSTALL_FINISHED);
}

TEST_F(WorkerTest, FourStalledAttemptsFailWithNoProgress) {
  const std::string package = Signed(apptest::InstallerScript(dir.path() / "args.txt"), Signing::Signed, dir.path());
  // HEAD is answered from the package bytes, but every other request gets 503, so no content
  // arrives.
  qmtest::TestHttpServer stalled([&](const qmtest::HttpRequest& req, qmtest::HttpConnection& conn) {
    if (req.method == "HEAD") return qmtest::ServeFileBytes(req, conn, package);
    conn.send(qmtest::TestHttpServer::Response(503, "busy"));
  });
  UseMainPackage(package);
  window.config.Extra_download_url = FuntionImpl::AnsiToWide(stalled.origin() + "/product_setup.exe");
  window.config.m_vecRemotePath = {window.config.Extra_download_url};
  // Engine time fifty times faster than real time: its 30 s without progress pass in 0.6 s.
  const auto start = std::chrono::steady_clock::now();
  // Starts at 1,000,000 ms and adds 50 engine ms per real ms: after 600 real ms it returns
  // 1,030,000, i.e. 30,000 ms later.
  env.download.tickCount = [start] {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return static_cast<std::uint32_t>(1000000 + ms.count() * 50);
  };

  // All four attempts stall, so the run fails with -1, and the retry counter reaches 3.
  EXPECT_EQ(Run(), -1);

  EXPECT_EQ(LabelsOf("FlowError"), (std::vector<std::string>(4, "DL011")));
  EXPECT_EQ(LabelsOf("DownErrorCode"), (std::vector<std::string>(4, "error10")));
  EXPECT_EQ(LabelsOf("4.DownFinsh"), std::vector<std::string>{"AutoRetry"});
  EXPECT_TRUE(log.hasLine(" The Retry Frequency is: 3"));
  // The download measurements are labelled once for the whole run, not once per attempt.
  for (const char* measured : {"MDownloadTime", "DownloadSpeed", "DownloadTime"})
    EXPECT_EQ(LabelsOf(measured).size(), 1u) << measured;
  EXPECT_EQ(WithoutProgress(window.messages()), std::vector<unsigned>{app::WM_DOWNLOAD_FAILED});
  EXPECT_EQ(window.posted().back().wParam, 10u);
  // The installer never ran, so it wrote no argument file.
  EXPECT_FALSE(fs::exists(dir.path() / "args.txt"));
}

TEST_F(WorkerTest, ARedirectLoopIsReportedAsABrokenAddress) {
  // Every request is redirected to its own target, so the redirect chain never ends.
  qmtest::TestHttpServer loop([](const qmtest::HttpRequest& req, qmtest::HttpConnection& conn) {
    conn.send(qmtest::TestHttpServer::Response(302, "", "Location: " + req.target + "\r\n"));
  });
  // The content is never fetched, so any package bytes will do.
  UseMainPackage(apptest::NotAProgram());
  window.config.Extra_download_url = FuntionImpl::AnsiToWide(loop.origin() + "/product_setup.exe");
  window.config.m_vecRemotePath = {window.config.Extra_download_url};

  EXPECT_EQ(Run(), -1);

  EXPECT_EQ(LabelsOf("FlowError"), (std::vector<std::string>(4, "DL022")));
  EXPECT_EQ(LabelsOf("DownErrorCode"), (std::vector<std::string>(4, "error13")));
  // There is one TooManyRedirects report per attempt, carrying the downloader id and the address
  // tried.
  ASSERT_EQ(Reports().size(), 4u);
  EXPECT_EQ(Reports()[0].kind, telemetry::ExceptionKind::TooManyRedirects);
  EXPECT_EQ(Reports()[0].downloaderId, 501);
  EXPECT_EQ(Reports()[0].urlUsed, loop.origin() + "/product_setup.exe");
  EXPECT_EQ(WithoutProgress(window.messages()), std::vector<unsigned>{app::WM_DOWNLOAD_FAILED});
  EXPECT_EQ(window.posted().back().wParam, 13u);
}

TEST_F(WorkerTest, AnUnusableAddressEndsTheAttemptAndRefetchesNextTime) {
  const struct {
    const char* what;
    std::vector<std::wstring> candidates;
  } cases[] = {
      {"no candidate", {}},
      {"only CDN addresses", {L"https://cdn.example/a.exe", L"https://x.example/product_dl.exe"}},
      {"four characters", {L"http"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    apptest::RecordingWindow fresh;
    // Load source 2 with load state 2 makes LoadedFromServer false for this window, unlike the
    // fixture's record.
    fresh.config.m_nLoadState = 2;
    fresh.config.m_nLoadSource = 2;
    // The rows give an empty list, only CDN addresses, or a string too short to be an address.
    fresh.config.m_vecRemotePath = c.candidates;
    fresh.labels = window.labels;
    fresh.labels["Extra_download_url"] = L"https://www.example.invalid/product_setup.exe";
    // Events are cleared for each case so that the single DL023 belongs to this case.
    events.clear();
    EXPECT_EQ(app::InstallThreadFunc(fresh, env), -1);
    EXPECT_EQ(fresh.posted(), (std::vector<apptest::PostedMessage>{{app::WM_DOWNLOAD_FAILED, 14}}));
    // The load state drops from 2 to 1, so the next attempt fetches the record again.
    EXPECT_EQ(fresh.config.m_nLoadState.load(), 1);
    EXPECT_EQ(LabelsOf("FlowError"), std::vector<std::string>{"DL023"});
  }
}

TEST_F(WorkerTest, ADigestMismatchWithAGoodSignatureStillInstalls) {
  const fs::path args = dir.path() / "args.txt";
  UseMainPackage(Signed(apptest::InstallerScript(args), Signing::Signed, dir.path()));
  // Thirty-two zeros do not match the package's MD5, while the signature stays valid.
  window.config.Md5 = L"00000000000000000000000000000000";
  window.config.m_vecRemotePath = {window.config.Extra_download_url};

  EXPECT_EQ(Run(), 0);

  // The mismatch is reported once as DL013, with an Md5CheckFail report naming load source 1 and
  // the address used. The installer still runs and the install finishes.
  EXPECT_EQ(LabelsOf("FlowError"), std::vector<std::string>{"DL013"});
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].kind, telemetry::ExceptionKind::Md5CheckFail);
  EXPECT_EQ(Reports()[0].loadSource, 1);
  EXPECT_EQ(Reports()[0].urlUsed, FuntionImpl::WideToAnsi(window.config.Extra_download_url));
  EXPECT_TRUE(fs::exists(args));
  EXPECT_EQ(window.messages().back(), app::WM_INSTALL_FINISHED);
}

TEST_F(WorkerTest, APackageWithoutAGoodSignatureIsNeverRun) {
  // Three rows keep the digest but break the signature (none, an untrusted root, a flipped content
  // byte) and give DL014. The last row breaks both and gives DL015.
  const struct {
    Signing signing;
    bool digestMatches;
    const char* flowError;
    telemetry::ExceptionKind report;
  } cases[] = {
      {Signing::Unsigned, true, "DL014", telemetry::ExceptionKind::HashCheckFail},
      {Signing::Untrusted, true, "DL014", telemetry::ExceptionKind::HashCheckFail},
      {Signing::Tampered, true, "DL014", telemetry::ExceptionKind::HashCheckFail},
      {Signing::Unsigned, false, "DL015", telemetry::ExceptionKind::Md5HashCheckFail},
  };
  // n gives each case its own argument file and package name, so a file from an earlier case
  // cannot satisfy a later one.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n);
    const fs::path args = dir.path() / ("args" + std::to_string(n) + ".txt");
    const std::string name = "pkg" + std::to_string(n++) + ".exe";
    // A fresh window starts each case with zeroed shared flags, so verifyDone reflects this case
    // only.
    apptest::RecordingWindow fresh;
    ReadyLikeTheFixture(fresh);
    const std::string package = Signed(apptest::InstallerScript(args), c.signing, dir.path());
    ASSERT_FALSE(package.empty());
    UseMainPackage(fresh, package, name);
    // "0" cannot equal a 32-digit MD5, so only this row fails the digest as well.
    if (!c.digestMatches) fresh.config.Md5 = L"0";
    events.clear();
    // Reports accumulate in the fixture across cases, so only the one added by this run is
    // checked.
    const std::size_t reportsBefore = Reports().size();

    EXPECT_EQ(app::InstallThreadFunc(fresh, env), -1);

    EXPECT_EQ(WithoutProgress(fresh.messages()),
              (std::vector<unsigned>{app::WM_VERIFY_STARTED, app::WM_VERIFY_FAILED}));
    EXPECT_EQ(LabelsOf("FlowError"), std::vector<std::string>{c.flowError});
    ASSERT_EQ(Reports().size(), reportsBefore + 1);
    EXPECT_EQ(Reports().back().kind, c.report);
    EXPECT_FALSE(fs::exists(args)) << "the installer must not run";
    EXPECT_EQ(fresh.shared.verifyDone.load(), 0);
  }
}

TEST_F(WorkerTest, TheInstallLimitIs242WaitSteps) {
  for (const bool endsInTime : {true, false}) {
    SCOPED_TRACE(endsInTime);
    apptest::RecordingWindow fresh;
    ReadyLikeTheFixture(fresh);
    const std::string package = Signed(apptest::InstallerScript(dir.path() / "args.txt"), Signing::Signed, dir.path());
    UseMainPackage(fresh, package);
    int steps = 0;
    // The installer is still running after 241 steps; it ends on the 242nd, or never.
    env.waitStep = [&](platform::ChildProcess& p, unsigned ms) {
      EXPECT_EQ(ms, 1000u);
      ++steps;
      return endsInTime && steps == 242 && p.Wait(platform::ChildProcess::kWaitForever);
    };
    events.clear();

    // Ending on the 242nd step still succeeds. Never ending stops after 242 steps with
    // WM_INSTALL_TIMEOUT, DL016 and a log line of 241 seconds waited.
    EXPECT_EQ(app::InstallThreadFunc(fresh, env), endsInTime ? 0 : -1);

    EXPECT_EQ(steps, 242);
    EXPECT_EQ(fresh.messages().back(), endsInTime ? app::WM_INSTALL_FINISHED : app::WM_INSTALL_TIMEOUT);
    EXPECT_EQ(LabelsOf("FlowError"), endsInTime ? std::vector<std::string>{} : std::vector<std::string>{"DL016"});
    EXPECT_EQ(fresh.shared.installDone.load(), endsInTime ? 1 : 0);
    if (!endsInTime) {
      EXPECT_TRUE(log.hasLine(" Cmd nWaitSeconds timed out: 241"));
    }
  }
}

TEST_F(WorkerTest, APackageThatCannotStartCountsAsTimedOut) {
  // A signed package that cannot start passes verification but fails at launch. This is reported
  // like a timeout, with no wait step taken.
  UseMainPackage(Signed(apptest::NotAProgram(), Signing::Signed, dir.path()));
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(WithoutProgress(window.messages()),
            (std::vector<unsigned>{app::WM_VERIFY_STARTED, app::WM_INSTALL_STARTED, app::WM_INSTALL_TIMEOUT}));
  EXPECT_EQ(LabelsOf("FlowError"), std::vector<std::string>{"DL016"});
  EXPECT_EQ(waitSteps, 0);
}

TEST_F(WorkerTest, APackageThatIsNotAProgramEndsAfterItsDownload) {
  const std::string package = apptest::NotAProgram();
  // With the .apk name the worker stops after the download: it returns 1, posts WM_APP_DOWNLOADED,
  // and logs no verify or install events.
  UseMainPackage(package, "product_app.apk");
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(WithoutProgress(window.messages()), std::vector<unsigned>{app::WM_APP_DOWNLOADED});
  EXPECT_TRUE(log.hasLine("APP DownloaderSucceed"));
  // The saved name inserts the version before the extension, and the file lands in the work folder
  // rather than tmp.
  const fs::path saved = dir.path() / "work" / "product_app_1.0.0.0.apk";
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_EQ(fs::file_size(saved), package.size());
  EXPECT_EQ(Actions("Download"), (std::vector<std::string>{"3.Downloading...", "4.DownFinsh"}));
}

TEST_F(WorkerTest, WithoutASpaceCheckOrRecordTheWorkerRefreshesTheRecordFirst) {
  // Not loaded: the fetch runs with the creeping-progress timer and falls back to the skin's record.
  window.config.m_nLoadState = 1;
  // Every update endpoint points at a server answering with HTML, so the fetch gets no usable
  // reply.
  const auto updateServer = qmtest::ServerReplying("<html>not a reply</html>");
  for (const char* key : {"update_primary", "update_secondary", "update_test"})
    settings->set("endpoints", key, updateServer->origin());
  EXPECT_EQ(Run(), -1);
  EXPECT_GE(updateServer->requestCount(), 1u);
  // Timer 2001 is set with a 2000 ms period around the fetch and killed after it.
  EXPECT_EQ(window.timers(), (std::vector<std::string>{"set 2001 2000", "kill 2001"}));
  // The fallback loads the record once. The run then ends with the same failure message as an
  // unusable address, and the shared abandon flag set.
  EXPECT_EQ(window.loadConfigFileCalls, 1);
  EXPECT_TRUE(window.shared.abandon.load());
  EXPECT_EQ(window.posted(), (std::vector<apptest::PostedMessage>{{app::WM_DOWNLOAD_FAILED, 14}}));
}

// The local settings file beside the program, for one test.
class LocalSettings {
 public:
  // Writes a [Settings] section with key=1 into qm_downloader.cfg next to platform::ProgramPath.
  // The destructor deletes it, so the switch lasts for one test only.
  explicit LocalSettings(const std::string& key)
      : m_file(platform::ProgramPath().parent_path() / "qm_downloader.cfg") {
    std::ofstream(m_file) << "[Settings]\n" << key << "=1\n";
  }
  ~LocalSettings() { fs::remove(m_file); }

 private:
  fs::path m_file;
};

TEST_F(WorkerTest, AutoRunDeletesItsFilesAndStartsTheInstallerAgain) {
  // With AutoRun the installer still runs, and afterwards the package and its .xml and .db
  // siblings are gone. The shell is asked to open env.programPath, one close is requested, one
  // 2000 ms sleep is taken, and no product start follows.
  const LocalSettings autoRun("AutoRun");
  UseMainPackage(Signed(apptest::InstallerScript(dir.path() / "args.txt"), Signing::Signed, dir.path()));
  window.config.NeedStart_flag = 1;

  EXPECT_EQ(Run(), 0);

  EXPECT_TRUE(fs::exists(dir.path() / "args.txt"));
  for (const char* suffix : {"", ".xml", ".db"})
    EXPECT_FALSE(fs::exists(PackagePath().string() + suffix)) << suffix;
  EXPECT_EQ(opened, std::vector<std::wstring>{L"/opt/qm/Setup_abc12.exe"});
  EXPECT_EQ(window.closeRequests(), 1);
  EXPECT_EQ(window.messages().back(), app::WM_INSTALL_FINISHED) << "no product start: the new instance runs";
  EXPECT_EQ(sleeps, std::vector<unsigned>{2000});
  EXPECT_TRUE(log.hasLine(" Force Exit 8"));
}

TEST_F(WorkerTest, ReplacePackageStopsBeforeTheInstallerForTheTester) {
  // With ReplacePackage the run shows one system message box, requests no close and keeps the
  // downloaded package.
  const LocalSettings replace("ReplacePackage");
  UseMainPackage(Signed(apptest::InstallerScript(dir.path() / "args.txt"), Signing::Signed, dir.path()));
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(window.systemBoxes(), 1);
  EXPECT_EQ(window.closeRequests(), 0);
  EXPECT_TRUE(fs::exists(PackagePath()));
}

}  // namespace
