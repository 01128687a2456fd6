/*
 * Runs one install attempt as a fixed series of stages over one WorkerRun. The stages prepare the
 * record, the space and the address, then download the main package (and the companions for a
 * toolkit). They then verify the package, run the product installer, install the companions and
 * finish. A stage that returns a value ends the attempt with that value; otherwise control passes
 * to the next stage.
 */
#include "app/install/install_worker.h"

#include "app/install/update_progress.h"
#include "app/install/worker_run.h"
#include "config/configure.h"
#include "download/download_impl.h"
#include "system/logging.h"
#include "system/text_helpers.h"

namespace app {

int InstallThreadFunc(IInstallWindow& window) { return InstallThreadFunc(window, DefaultWorkerEnvironment()); }

int InstallThreadFunc(IInstallWindow& window, const WorkerEnvironment& environment) {
  worker::WorkerRun run(window, environment);
  if (auto end = worker::RefreshAndCheckSpace(run)) return *end;
  if (auto end = worker::ChooseAddress(run)) return *end;
  worker::ApplyDownloadRecord(run);

  // The progress callback holds the window by reference, and the engine lives only inside this
  // call.
  CDownLoadImpl engine([&window](std::int64_t done, std::int64_t total) { UpdateProgress(window, done, total); },
                       environment.download);
  worker::DownloadMainPackage(run, engine);
  if (run.shared.isToolkit) worker::DownloadCompanions(run, engine);
  // The measurements go out before the result check, so a failed download still reports its
  // timing.
  worker::SendDownloadMeasurements(run);

  if (run.mainResult != ErrSuccess) {
    window.PostWindowMessage(WM_DOWNLOAD_FAILED, static_cast<std::uintptr_t>(run.mainResult));
    return -1;
  }
  // A package whose extra download address is not a program is only stored: no verification, no
  // installer.
  if (!FuntionImpl::EndsWithExe(run.config.Extra_download_url)) {
    window.PostWindowMessage(WM_APP_DOWNLOADED);
    LOG(INFO) << "APP DownloaderSucceed";
    return 1;
  }

  if (auto end = worker::VerifyPackage(run)) return *end;
  if (auto end = worker::RunProductInstaller(run)) return *end;
  worker::InstallCompanions(run);
  return worker::FinishInstall(run);
}

}  // namespace app
