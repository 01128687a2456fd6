// One install attempt against packages served on loopback: a recording window, a product record
// pointing at the server, an environment whose clock, waits and reports the test controls, and
// signed stand-in installers (shell scripts that record their arguments).
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/install/worker_environment.h"
#include "recording_window.h"
#include "support/log_capture.h"
#include "support/nginx_server.h"
#include "support/settings_override.h"
#include "support/temp_dir.h"
#include "telemetry/event_recorder.h"

namespace apptest {

enum class Signing { Signed, Unsigned, Tampered, Untrusted };

// A stand-in installer: records its arguments (one a line) in `argsFile` and exits with `exitCode`.
// Padded past the engine's 1 MiB minimum; the signature is appended after the script's exit, where
// the shell never reads.
std::string InstallerScript(const std::filesystem::path& argsFile, int exitCode = 0);
// Bytes that no system can start, padded the same way.
std::string NotAProgram();
// The bytes with a signature of the test publisher (or as `signing` says); empty on failure.
std::string Signed(const std::string& bytes, Signing signing, const std::filesystem::path& scratch);

class WorkerTest : public ::testing::Test {
 protected:
  WorkerTest();
  ~WorkerTest() override;

  // Puts a file on the server.
  void Serve(const std::string& name, const std::string& bytes);
  std::string Url(const std::string& name) const;
  // Product record of a program package "product_setup.exe" served from the server, digest set.
  void UseMainPackage(const std::string& bytes, const std::string& name = "product_setup.exe");
  void UseMainPackage(RecordingWindow& target, const std::string& bytes, const std::string& name = "product_setup.exe");
  // A second window with a loaded server record, the fixture window's version, work and install folders.
  void ReadyLikeTheFixture(RecordingWindow& fresh) const;
  // A toolkit companion served under `name`, installed into folder `dir`.
  void AddCompanion(int pid, const std::string& name, const std::string& bytes, const std::wstring& dir);

  int Run();  // InstallThreadFunc with the fixture's environment

  std::vector<std::string> Lines(const std::filesystem::path& file) const;
  std::vector<std::string> Actions(const char* category) const;  // event actions of one category
  std::vector<std::string> LabelsOf(const char* action, const char* category = nullptr) const;
  std::vector<app::FunnelStep> Funnel() const;
  std::vector<telemetry::ExceptionReport> Reports() const;
  std::filesystem::path PackagePath() const;

  qmtest::TempDir dir;
  std::string previousTmp;
  bool hadTmp = false;
  std::unique_ptr<qmtest::SettingsOverride> settings;
  std::filesystem::path www, tmp;
  std::unique_ptr<qmtest::NginxServer> server;
  RecordingWindow window;
  app::WorkerEnvironment env;
  std::atomic<std::uint32_t> now{5000};
  int waitSteps = 0;
  std::vector<unsigned> sleeps;
  std::vector<std::wstring> opened;
  telemetry::ScopedEventRecorder events;
  qmtest::LogCapture log;

 private:
  mutable std::mutex m_mutex;  // funnel and reports come from the worker's thread
  std::vector<app::FunnelStep> m_funnel;
  std::vector<telemetry::ExceptionReport> m_reports;
};

}  // namespace apptest
