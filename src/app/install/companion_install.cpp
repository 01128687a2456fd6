// The downloaded companions' installers, one after the other once the product's has ended. Their
// results never stop the flow.
#include <filesystem>

#include "app/install/install_command_line.h"
#include "app/install/worker_run.h"
#include "platform/process.h"
#include "services/shared_state.h"
#include "system/logging.h"
#include "system/text_helpers.h"
#include "telemetry/event_names.h"

namespace fs = std::filesystem;
namespace names = telemetry::names;

namespace app::worker {

void InstallCompanions(WorkerRun& run) {
  services::CompanionLists& lists = run.companions;
  // The paths are copied once, so entries added later are not installed; index i also selects the
  // record and install folder.
  const std::vector<std::wstring> paths = lists.localPaths();
  constexpr wchar_t kSeparator = static_cast<wchar_t>(fs::path::preferred_separator);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::optional<services::CompanionRecord> record = lists.record(i);
    // Entries without a record or not marked downloaded are skipped with no events.
    if (!record || !record->downloaded) continue;
    const std::string id = std::to_string(record->pid);
    run.event(names::kDownload, names::kProgramInstallIsChToolKit, id);
    // Steps are 2*i+3 and 2*i+4, e.g. entry 0 reports 3 then 4.
    run.funnel(names::kInstalling, static_cast<int>(2 * i + 3), std::string(names::kStepProgramInstall) + "_" + id, true);

    // Each companion installs into a subfolder of the product's install path named by its list
    // entry.
    const std::wstring folder = run.window.GetInstallPath() + kSeparator + lists.installDir(i);
    const std::optional<std::wstring> commandLine =
        InstallerCommandLine(folder, run.languageCode, paths[i] + L".install.log", run.tracking);
    LOG(INFO) << " [Download File Path]: " << FuntionImpl::WideToAnsi(paths[i]);
    std::string outcome = "not started";
    if (commandLine) {
      LOG(INFO) << " [Start Install CmdLine]: " << FuntionImpl::WideToAnsi(*commandLine);
      // One that cannot start counts as finished: the product itself is installed.
      if (auto installer = platform::ChildProcess::Start(fs::path(FuntionImpl::WideToAnsi(paths[i])), *commandLine)) {
        // Blocks until the installer exits, so companions install strictly one after another.
        installer->Wait(platform::ChildProcess::kWaitForever);
        // A missing exit code is shown as -1; the outcome is only logged.
        outcome = std::to_string(installer->ExitCode().value_or(-1));
      }
    }
    LOG(INFO) << " Install finish: " << outcome;

    run.event(names::kDownload, names::kProgramFinshIsChToolKit, id);
    run.funnel(names::kInstalling, static_cast<int>(2 * i + 4), std::string(names::kStepProgramFinsh) + "_" + id, true);
  }
}

}  // namespace app::worker
