// Before the download: the product record, disk space, the download folder and the address.
#include "app/install/download_texts.h"
#include "app/install/remote_path.h"
#include "app/install/worker_run.h"
#include "config/configure.h"
#include "services/proxy_discovery.h"
#include "system/install_checks.h"
#include "system/logging.h"
#include "system/text_helpers.h"
#include "system/text_parsing.h"
#include "telemetry/event_names.h"

namespace names = telemetry::names;

namespace app::worker {
namespace {

// Tells the window there is not enough space and ends the attempt with -1.
std::optional<int> NoSpace(WorkerRun& run) {
  run.window.PostWindowMessage(WM_NO_SPACE);
  return -1;
}

// On 64-bit Windows a 64-bit package link that is missing falls back to a product-server link of
// the skin's labels.
void FallBackFrom64BitLink(WorkerRun& run, std::wstring& chosen) {
  int curlCode = 0;
  // Nothing back means the probe could not be made, and the 64-bit link is kept.
  const std::optional<long> status = run.env.probeStatus(FuntionImpl::WideToAnsi(chosen), curlCode);
  if (!status) {
    LOG(INFO) << " Curl object create failed!";
    return;
  }
  LOG(INFO) << " Curl check 64Bit link, http code is " << *status << ", curl code is " << curlCode;
  // Only an HTTP 404 leads to the fallback; any other status keeps the 64-bit link.
  if (*status != 404) return;
  // The labels are tried in order. A missing label stops the search, CDN addresses are skipped,
  // and the first other address replaces the link.
  for (const char* label : {"Download_url", "Extra_download_url"}) {
    const std::optional<std::wstring> text = run.window.LayoutLabelText(label);
    if (!text) return;
    if (textparse::IsCdnAddress(*text)) continue;
    chosen = *text;
    LOG(INFO) << " UrlUsed change to: " << FuntionImpl::WideToAnsi(chosen);
    run.event(names::kDownload, names::k64PC32Link, "");
    return;
  }
}

}  // namespace

// Records the start tick and resets the shared toolkit count and abandon flag. Unless the record
// is already loaded (state 2), it fetches and parses the record with the fetch timer running, and
// falls back to the local configuration file. The space check and the download folder follow.
std::optional<int> RefreshAndCheckSpace(WorkerRun& run) {
  run.startTick = run.env.tickCount();
  run.shared.toolkitCount = 0;
  run.shared.abandon = true;

  CConfigure& config = run.config;
  if (config.m_nLoadState != 2) {
    run.window.SetWindowTimer(kTimerConfigFetch, 2000);
    config.getDownloadInfoXml(true);
    run.window.KillWindowTimer(kTimerConfigFetch);
    config.parseDownloadInfoXml();
    if (config.m_nLoadState != 2) run.window.LoadConfigFile();
  }
  if (config.m_nLoadState == 2) config.printContent();

  // Free space is checked only for a loaded record whose load source is 1.
  if (config.m_nLoadState == 2 && config.m_nLoadSource == 1) {
    FuntionImpl::InstallHost& host = run.window.Host();
    std::uint64_t free = 0;
    // -1 ends at once. -2 moves the install folder to the largest drive and checks once more. A
    // second -2 also reports the free byte count.
    int r = FuntionImpl::EnoughFreeSpace(host, true, config.Filesize, free);
    if (r == -1) return NoSpace(run);
    if (r == -2) {
      std::wstring folder = host.GetInstallPath();
      FuntionImpl::MoveToLargestDrive(folder);
      host.SetInstallPath(folder);
      r = FuntionImpl::EnoughFreeSpace(host, true, config.Filesize, free);
      if (r == -1) return NoSpace(run);
      if (r == -2) {
        run.event(names::kOther, names::kFlowError, names::kDL008);
        run.event(names::kOther, names::kNoEnoughSpace, names::kInstallPrefix + std::to_string(free));
        return NoSpace(run);
      }
    }
  }

  // No message: the window stays on its running page, as it always has for this failure.
  if (!GetDownloadDir(run.window, run.downloadDir)) return -1;
  return std::nullopt;
}

std::optional<int> ChooseAddress(WorkerRun& run) {
  std::wstring chosen = checkRemotePath(run.config.m_vecRemotePath, 1, run.window.Host());
  // The 64-bit fallback is tried only for a WOW64 process and a link containing "_64.exe".
  if (run.env.isWow64() && chosen.find(L"_64.exe") != std::wstring::npos) FallBackFrom64BitLink(run, chosen);
  run.shared.setUrlUsed(chosen);

  // Anything shorter than five characters, including the empty result of checkRemotePath, counts
  // as no address; the window gets failure code 14.
  if (chosen.size() < 5) {
    run.config.m_nLoadState = 1;  // the next attempt fetches the record again
    run.event(names::kOther, names::kFlowError, names::kDL023);
    run.window.PostWindowMessage(WM_DOWNLOAD_FAILED, 14);
    return -1;
  }

  // Measured from startTick, so it covers the record refresh and the address choice.
  LOG(INFO) << " Speed-Test Totally Take " << CutToTwoDecimals(run.env.tickCount() - run.startTick) << " ms";
  run.downloadStartTick = run.env.tickCount();
  services::GetIEProxyConfig();
  // Needs the download folder from RefreshAndCheckSpace, so it must run after that stage.
  run.paths = GetPackagePaths(run.window, run.downloadDir);
  return std::nullopt;
}

}  // namespace app::worker
