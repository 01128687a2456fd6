// After the installers: the finish reports, the product's language record, and the hand-over to
// the product's start or, in AutoRun mode, to a new run of the installer.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/install/installer_language.h"
#include "app/install/worker_run.h"
#include "config/configure.h"
#include "system/local_settings.h"
#include "system/logging.h"
#include "system/text_helpers.h"
#include "telemetry/event_names.h"

namespace fs = std::filesystem;
namespace names = telemetry::names;

namespace app::worker {
namespace {

// Indexed by the window's language value, in the same order as the installer's language table,
// with kLanguageCount entries.
constexpr const char* kFinishUrlLabels[kLanguageCount] = {
    "product_url_english",    "product_url_japanese",  "product_url_chinesesimp", "product_url_spanish",
    "product_url_german",     "product_url_french",    "product_url_russian",     "product_url_portuguese",
    "product_url_arabic",     "product_url_italiano",  "product_url_chinesetrad", "product_url_korean",
    "product_url_nederlands", "product_url_indonesian", "product_url_turkish",    "product_url_hindi",
    "product_url_thai",       "product_url_malay",     "product_url_swedish",     "product_url_czech",
};

void OpenFinishUrl(const WorkerRun& run) {
  const int language = static_cast<int>(run.window.CurrentLanguage());
  if (language < 0 || language >= kLanguageCount) return;
  const std::optional<std::wstring> url = run.window.LayoutLabelText(kFinishUrlLabels[language]);
  // A missing or empty link label opens nothing.
  if (!url || url->empty()) return;
  LOG(INFO) << " Open Url: " << FuntionImpl::WideToAnsi(*url);
  run.env.openWithShell(*url);
}

void RemoveIfPresent(const std::wstring& path) {
  std::error_code ec;
  fs::remove(fs::path(FuntionImpl::WideToAnsi(path)), ec);
}

// Waits two seconds, removes the package and both side files, reopens this program through the
// shell, then closes the window. The files go first, so the new run finds none of them.
void RestartInstaller(WorkerRun& run) {
  run.env.sleepMs(2000);
  LOG(INFO) << " Force Exit 1";
  RemoveIfPresent(run.paths.package);
  LOG(INFO) << " Force Exit 2";
  RemoveIfPresent(run.paths.resumeRecord);
  LOG(INFO) << " Force Exit 3";
  RemoveIfPresent(run.paths.downloadRecord);
  LOG(INFO) << " Force Exit 4";
  LOG(INFO) << " Force Exit 5";
  const fs::path self = run.env.programPath();
  LOG(INFO) << " Force Exit 6";
  const bool opened = run.env.openWithShell(FuntionImpl::AnsiToWide(self.string()));
  // Logs "1, 0" when the shell open succeeded, otherwise "0" followed by errno.
  LOG(INFO) << " Force Exit 7 error code = " << (opened ? 1 : 0) << ", " << (opened ? 0 : errno);
  run.window.CloseWindow();
  LOG(INFO) << " Force Exit 8";
}

}  // namespace

// Marks the install done, sends the finish reports, opens the language's product link and records
// the language. It then hands over to a restart or to the product's start, and returns 0 on every
// path.
int FinishInstall(WorkerRun& run) {
  run.shared.installDone = 1;
  LOG(INFO) << " Cmd Finished, nWaitSeconds: " << run.installWaitSteps;
  run.event(names::kDownload, names::kProgramFinsh, run.attemptLabel());
  run.funnel(names::kInstalling, 0, names::kCoreFuncEnd);
  run.event(names::kOther, names::kInstallTime, std::to_string(run.secondsSince(run.installStartTick)));
  if (!run.config.Software_version.empty())
    run.event(names::kOther, names::kProductVersion, FuntionImpl::WideToAnsi(run.config.Software_version));

  OpenFinishUrl(run);
  // The result is ignored: a language record that cannot be written does not change the outcome.
  RecordInstallerLanguage(run.config, run.window.CurrentLanguage());
  run.window.PostWindowMessage(WM_INSTALL_FINISHED);
  char minutes[32];
  const double elapsed = (run.env.tickCount() - run.downloadEndTick) / 60000.0;
  // The time is cut to two decimals before one is printed. For example, 2.789 becomes 278, then
  // 2.78, then "2.8".
  std::snprintf(minutes, sizeof minutes, "%.1f", static_cast<double>(static_cast<long long>(elapsed * 100)) / 100);
  LOG(INFO) << " Install Totally Take " << minutes << " minutes And Send To Server";

  // AutoRun wins over NeedStart_flag; the product is started only when that flag is exactly 1.
  if (FuntionImpl::IsAutoRun()) {
    RestartInstaller(run);
  } else if (run.config.NeedStart_flag == 1) {
    run.window.PostWindowMessage(WM_START_PRODUCT);
  }
  return 0;
}

}  // namespace app::worker
