// Running the product's installer silently into the chosen folder, with a limit on how long it runs.
#include <filesystem>

#include "app/install/install_command_line.h"
#include "app/install/installer_language.h"
#include "app/install/worker_run.h"
#include "config/configure.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "system/local_settings.h"
#include "system/logging.h"
#include "system/text_helpers.h"
#include "telemetry/event_names.h"

namespace fs = std::filesystem;
namespace names = telemetry::names;

namespace app::worker {
namespace {

// Wait steps of one second after which a running installer counts as stuck: 242 steps in all.
constexpr int kInstallWaitLimit = 240;

std::optional<std::wstring> SetupLogPath(const WorkerRun& run) {
  const fs::path temp = platform::TempFolder();
  if (temp.empty()) return std::nullopt;
  const std::wstring name = SetupLogFileName(run.config.Software_name, run.env.now());
  return FuntionImpl::AnsiToWide((temp / FuntionImpl::WideToAnsi(name)).string());
}

int TimedOut(WorkerRun& run, int waited) {
  run.event(names::kOther, names::kFlowError, names::kDL016);
  run.funnel(names::kInstalling, 0, names::kCoreFuncEnd);
  LOG(INFO) << " Cmd nWaitSeconds timed out: " << waited;
  run.window.PostWindowMessage(WM_INSTALL_TIMEOUT);
  return -1;
}

}  // namespace

std::optional<int> RunProductInstaller(WorkerRun& run) {
  run.shared.verifyDone = 1;
  if (FuntionImpl::IsReplacePackage())
    run.window.ShowSystemMessageBox(
        L"\u63d0\u793a",
        L"\u7a0b\u5e8f\u5305\u4e0b\u8f7d\u5df2\u5b8c\u6210\u4e14\u901a\u8fc7\u4e86\u6821\u9a8c\uff0c\u8bf7\u624b\u52a8"
        L"\u66ff\u6362\u7a0b\u5e8f\u5305\u518d\u7ee7\u7eed\u3002\u7a0b\u5e8f\u5305\u8def\u5f84\u662f\uff1a\r\n" +
            run.paths.package);
  run.installStartTick = run.env.tickCount();

  run.languageCode = InstallerLanguageCode(run.window.CurrentLanguage(), run.config.Downloader_id);
  run.tracking = TrackingArgument(run.env.programPath());
  const std::optional<std::wstring> commandLine =
      InstallerCommandLine(run.window.GetInstallPath(), run.languageCode, SetupLogPath(run), run.tracking);
  LOG(INFO) << " [Download File Path]: " << FuntionImpl::WideToAnsi(run.paths.package);
  if (commandLine) LOG(INFO) << " [Start Install CmdLine]: " << FuntionImpl::WideToAnsi(*commandLine);

  run.event(names::kDownload, names::kProgramInstall, run.attemptLabel());
  run.funnel(names::kInstalling, 0, names::kCoreFuncStart);
  run.funnel(names::kInstalling, 1, names::kStepProgramInstall);

  std::optional<platform::ChildProcess> installer;
  std::uint32_t error = 0;
  if (commandLine) {
    installer = platform::ChildProcess::Start(fs::path(FuntionImpl::WideToAnsi(run.paths.package)), *commandLine, &error);
  } else {
    // The path check refuses such folders before an attempt starts; never hand one to the installer.
    LOG(INFO) << " [Error]: install folder cannot be quoted on the installer's command line";
  }
  if (!installer && commandLine) LOG(INFO) << " [Error]: installer did not start, error " << error;
  int waited = 0;
  run.shared.verifyDone = 1;
  run.shared.installDone = 0;
  run.window.PostWindowMessage(WM_INSTALL_STARTED);
  // An installer that never started cannot finish: the window offers a retry as for a stuck one.
  if (!installer) return TimedOut(run, waited);

  while (!run.env.waitStep(*installer, 1000)) {
    if (waited > kInstallWaitLimit) return TimedOut(run, waited);
    ++waited;
  }
  run.event(names::kOther, names::kMInstallTime, std::to_string(run.secondsSince(run.installStartTick)));
  run.funnel(names::kInstalling, 2, names::kStepProgramFinsh);
  run.installWaitSteps = waited;
  return std::nullopt;
}

}  // namespace app::worker
