/*
 * Builds the pieces of one install attempt for the worker tests: installer scripts padded to size,
 * optionally signed with openssl and given a module-signature trailer. The fixture serves files
 * from a www folder through nginx, points TMPDIR at its own tmp folder and fills the recording
 * window's product record. The constructor sets the trusted root, the record, the install path and
 * the environment hooks. UseMainPackage or AddCompanion then serve the bytes and point the record
 * at them before Run. Hooks called on the worker's thread store into mutex-guarded lists that
 * Funnel and Reports copy out.
 */
#include "worker_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/install/install_worker.h"
#include "support/environment.h"
#include "support/signed_samples.h"
#include "system/text_helpers.h"

namespace fs = std::filesystem;

namespace apptest {
namespace {

// 1100 KiB is 1,126,400 bytes, above the 1,048,576 of 1 MiB, so a padded script clears the
// engine's minimum size.
constexpr std::size_t kPaddedSize = 1100 * 1024;

// The leading newline ends the caller's last line (such as "exit 0") before the padding starts.
// Whole padding lines are then added until the size is reached, so the result overshoots
// kPaddedSize by less than one padding line.
std::string Pad(std::string text) {
  text += "\n";
  while (text.size() < kPaddedSize) text += "# padding of the stand-in installer, never read by the shell\n";
  return text;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteAll(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace

// The script writes each argument on its own line into argsFile and exits. Since exit stops the
// shell, the padding and any appended signature after it are never executed.
std::string InstallerScript(const fs::path& argsFile, int exitCode) {
  return Pad("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + argsFile.string() + "'\nexit " + std::to_string(exitCode));
}

std::string NotAProgram() { return Pad("this is not a program"); }

// Unsigned returns the bytes untouched. Otherwise openssl makes a detached DER CMS signature,
// which is appended together with a 12-byte trailer and the marker text. An empty result means the
// samples folder is unknown or openssl failed, which callers assert against.
std::string Signed(const std::string& bytes, Signing signing, const fs::path& scratch) {
  if (signing == Signing::Unsigned) return bytes;
  const qmtest::SignedSamples& samples = qmtest::SignedSamples::Get();
  if (samples.dir().empty()) return {};
  // Untrusted signs with the other signer and root, and the fixture never lists that root in
  // trusted_roots.
  const bool other = signing == Signing::Untrusted;
  const fs::path in = scratch / "unsigned.bin", sig = scratch / "sig.der";
  WriteAll(in, bytes);
  const std::string command = "openssl cms -sign -binary -nosmimecap -in '" + in.string() + "' -signer '" +
                              (samples / (other ? "other-signer.pem" : "signer.pem")).string() + "' -inkey '" +
                              (samples / (other ? "other-signer.key" : "signer.key")).string() + "' -certfile '" +
                              (samples / (other ? "other-root.pem" : "root.pem")).string() +
                              "' -outform DER -out '" + sig.string() + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return {};
  const std::string block = ReadAll(sig);
  // The module-signature trailer: 5 id bytes, 3 pad, big-endian length, then the marker.
  std::string info(12, '\0');
  info[2] = 2;
  const std::uint32_t n = static_cast<std::uint32_t>(block.size());
  // Writes the signature length big-endian into bytes 8 to 11: a 786-byte block (0x312) gives 00
  // 00 03 12.
  for (int i = 0; i < 4; ++i) info[8 + i] = static_cast<char>((n >> (24 - 8 * i)) & 0xFF);
  std::string out = bytes + block + info + "~Module signature appended~\n";
  // Flips the low bit of the byte halfway through the original content, leaving the signature
  // block intact but no longer matching. For a 1,126,400-byte script, byte 563,200 is the one
  // changed.
  if (signing == Signing::Tampered) out[bytes.size() / 2] ^= 0x01;
  return out;
}

WorkerTest::WorkerTest() {
  settings = std::make_unique<qmtest::SettingsOverride>(dir.path());
  const qmtest::SignedSamples& samples = qmtest::SignedSamples::Get();
  // Only root.pem is trusted, so anything signed under the other root fails verification.
  if (!samples.dir().empty()) settings->set("platform", "trusted_roots", (samples / "root.pem").string());
  www = dir.path() / "www";
  tmp = dir.path() / "tmp";
  fs::create_directories(www);
  fs::create_directories(tmp);
  fs::create_directories(dir.path() / "work");
  fs::create_directories(dir.path() / "nginx");
  // The previous TMPDIR is kept so the destructor can restore it, or unset it when there was none.
  // The worker's temporary files then land in tmp, which is where PackagePath looks.
  if (const char* t = std::getenv("TMPDIR")) {
    hadTmp = true;
    previousTmp = t;
  }
  qmtest::SetEnv("TMPDIR", tmp.string());
  server = std::make_unique<qmtest::NginxServer>(qmtest::NginxServer::Options{www, dir.path() / "nginx", {}, {}, {}});

  CConfigure& c = window.config;
  c.m_nLoadState = 2;
  c.m_nLoadSource = 1;
  c.Downloader_id = 501;
  c.Software_name = L"QmDemo";
  c.Software_version = L"1.0.0.0";
  c.Process_name = L"qmdemo.exe";
  window.labels["Software_name"] = L"QmDemo";
  window.workDir = FuntionImpl::AnsiToWide((dir.path() / "work").string());
  window.SetInstallPath(FuntionImpl::AnsiToWide((dir.path() / "Programs" / "QmDemo").string()));

  env = app::DefaultWorkerEnvironment();
  // The tick count reads now, which stays at 5000 unless a test moves it, so measured durations
  // come out as zero and speeds as 0.00MB/s.
  env.tickCount = [this] { return now.load(); };
  // Sleeps are only recorded and return at once, so delays cost no real time.
  env.sleepMs = [this](unsigned ms) { sleeps.push_back(ms); };
  env.now = [] { return platform::LocalTime{2026, 12, 17, 9, 5, 7, 0}; };
  env.isWow64 = [] { return false; };
  // Counts each wait step and blocks on the first one until the child ends, so a normal install
  // takes exactly one step.
  env.waitStep = [this](platform::ChildProcess& p, unsigned) {
    ++waitSteps;
    return p.Wait(platform::ChildProcess::kWaitForever);
  };
  env.funnel = [this](const app::FunnelStep& s) {
    std::lock_guard lock(m_mutex);
    m_funnel.push_back(s);
  };
  // Reports are kept for the test, and the hook answers 0.
  env.sendExceptionReport = [this](const telemetry::ExceptionReport& r) {
    std::lock_guard lock(m_mutex);
    m_reports.push_back(r);
    return 0;
  };
  env.openWithShell = [this](const std::wstring& target) {
    opened.push_back(target);
    return true;
  };
  // The file name of this fixed path is what the installer receives as its last argument and what
  // the shell is asked to open on auto-run.
  env.programPath = [] { return fs::path("/opt/qm/Setup_abc12.exe"); };
  env.download.isNetworkAlive = [] { return true; };
  env.download.watchIntervalMs = 5;
}

WorkerTest::~WorkerTest() {
  // The server is stopped first, and TMPDIR is then put back as it was.
  server.reset();
  if (hadTmp)
    qmtest::SetEnv("TMPDIR", previousTmp);
  else
    qmtest::UnsetEnv("TMPDIR");
}

void WorkerTest::Serve(const std::string& name, const std::string& bytes) { WriteAll(www / name, bytes); }

std::string WorkerTest::Url(const std::string& name) const { return server->origin() + "/" + name; }

void WorkerTest::UseMainPackage(const std::string& bytes, const std::string& name) {
  UseMainPackage(window, bytes, name);
}

// The served bytes, the download address, the single remote candidate and the MD5 all come from
// the same name and bytes, so the digest matches unless a test overwrites Md5 afterwards.
void WorkerTest::UseMainPackage(RecordingWindow& target, const std::string& bytes, const std::string& name) {
  Serve(name, bytes);
  CConfigure& c = target.config;
  c.Extra_download_url = FuntionImpl::AnsiToWide(Url(name));
  c.m_vecRemotePath = {c.Extra_download_url};
  c.Md5 = FuntionImpl::AnsiToWide(FuntionImpl::Md5Hex(bytes));
  // The skin's own value names the package; the server's may differ.
  target.labels["Extra_download_url"] = L"https://www.example.invalid/" + FuntionImpl::AnsiToWide(name);
}

// Copies only the load state and source, the version, the work folder and the install path. The
// package and labels still come from UseMainPackage.
void WorkerTest::ReadyLikeTheFixture(RecordingWindow& fresh) const {
  fresh.config.m_nLoadState = 2;
  fresh.config.m_nLoadSource = 1;
  fresh.config.Software_version = window.config.Software_version;
  fresh.workDir = window.workDir;
  fresh.SetInstallPath(window.GetInstallPath());
}

// The size is stored as decimal text, and the local file path is the fixture window's work folder
// plus name. isToolkit is set on the shared state with each companion added.
void WorkerTest::AddCompanion(int pid, const std::string& name, const std::string& bytes, const std::wstring& dir) {
  Serve(name, bytes);
  services::CompanionRecord record;
  record.pid = pid;
  record.download = FuntionImpl::AnsiToWide(Url(name));
  record.fileSize = std::to_wstring(bytes.size());
  record.fileMd5 = FuntionImpl::AnsiToWide(FuntionImpl::Md5Hex(bytes));
  record.installDir = dir;
  window.companions.append(record, window.workDir + L"/" + FuntionImpl::AnsiToWide(name));
  window.shared.isToolkit = true;
}

int WorkerTest::Run() { return app::InstallThreadFunc(window, env); }

// A file that cannot be opened simply gives an empty list.
std::vector<std::string> WorkerTest::Lines(const fs::path& file) const {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> WorkerTest::Actions(const char* category) const {
  std::vector<std::string> out;
  for (const auto& e : events.events())
    if (e.category == category) out.push_back(e.action);
  return out;
}

// A null category matches every event with that action.
std::vector<std::string> WorkerTest::LabelsOf(const char* action, const char* category) const {
  std::vector<std::string> out;
  for (const auto& e : events.events())
    if (e.action == action && (!category || e.category == category)) out.push_back(e.label);
  return out;
}

std::vector<app::FunnelStep> WorkerTest::Funnel() const {
  std::lock_guard lock(m_mutex);
  return m_funnel;
}

std::vector<telemetry::ExceptionReport> WorkerTest::Reports() const {
  std::lock_guard lock(m_mutex);
  return m_reports;
}

// This is the download path under the redirected TMPDIR for the default package name and the
// fixture's version 1.0.0.0.
fs::path WorkerTest::PackagePath() const { return tmp / "product_setup" / "product_setup_1.0.0.0.exe"; }

}  // namespace apptest
