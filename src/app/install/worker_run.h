// The state of one install attempt, carried from stage to stage on the worker's thread.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "app/install/package_files.h"
#include "app/install/worker_environment.h"
#include "app/install_window.h"

class CConfigure;
class CDownLoadImpl;
namespace services {
class CompanionLists;
}

namespace app::worker {

struct WorkerRun {
  WorkerRun(IInstallWindow& w, const WorkerEnvironment& e);

  IInstallWindow& window;
  const WorkerEnvironment& env;
  CConfigure& config;
  InstallShared& shared;
  services::CompanionLists& companions;

  std::uint32_t startTick = 0;
  std::uint32_t downloadStartTick = 0;
  std::uint32_t downloadEndTick = 0;
  std::uint32_t installStartTick = 0;
  std::wstring downloadDir;
  PackagePaths paths;
  std::string cdnInfo;  // the engine's CDN summary, kept across all downloads of the attempt
  bool usedCdn = false;
  int mainResult = 0;
  std::int64_t speedBytes = 0;
  std::wstring languageCode;
  std::wstring tracking;
  int installWaitSteps = 0;

  const char* attemptLabel() const;
  std::uint32_t secondsSince(std::uint32_t tick) const;
  void event(const char* category, const char* action, const std::string& label) const;
  void funnel(const char* coreFunc, int step, const std::string& action, bool toolkit = false) const;
};

// Each stage returns the worker's result when the attempt ends there, nothing to go on.
std::optional<int> RefreshAndCheckSpace(WorkerRun& run);        // start, record refresh, space, folder
std::optional<int> ChooseAddress(WorkerRun& run);               // address, 64-bit fallback
void ApplyDownloadRecord(const WorkerRun& run);                 // the ".db" of an earlier download
void DownloadMainPackage(WorkerRun& run, CDownLoadImpl& engine);
void DownloadCompanions(WorkerRun& run, CDownLoadImpl& engine);
void SendDownloadMeasurements(WorkerRun& run);
std::optional<int> VerifyPackage(WorkerRun& run);
std::optional<int> RunProductInstaller(WorkerRun& run);
void InstallCompanions(WorkerRun& run);
int FinishInstall(WorkerRun& run);

// The last progress report of a finished download: its share full, its size known.
void ReportFinished(WorkerRun& run, const std::wstring& path);

// The exception report of a broken address or package, through the environment.
void SendException(const WorkerRun& run, telemetry::ExceptionKind kind);

}  // namespace app::worker
