// The toolkit's companion programs, downloaded after the main package; their failures are
// reported and skipped.
#include <charconv>

#include "app/install/worker_run.h"
#include "download/download_impl.h"
#include "services/shared_state.h"
#include "system/logging.h"
#include "system/text_helpers.h"
#include "telemetry/event_names.h"

namespace names = telemetry::names;

namespace app::worker {
namespace {

// Maps a download result to a flow-error event name: success gives null, three known codes their
// own names, any other code kDL017.
const char* CompanionFlowError(int result) {
  switch (result) {
    case ErrSuccess: return nullptr;
    case ErrNetworkDown: return names::kDL010;
    case ErrNoProgress: return names::kDL011;
    case ErrGetContentLength: return names::kDL012;
    default: return names::kDL017;
  }
}

// Parses the leading decimal number of a size text; text that does not start with one gives 0,
// e.g. L"2048" gives 2048.
std::int64_t SizeOf(const std::wstring& text) {
  const std::string narrow = FuntionImpl::WideToAnsi(text);
  std::int64_t size = 0;
  std::from_chars(narrow.data(), narrow.data() + narrow.size(), size);
  return size;
}

// Polls for the list the companion query thread fills: up to ten one-second pauses.
template <typename Ready>
void WaitForList(const WorkerRun& run, Ready ready) {
  // Returns once ready() holds or after ten sleeps, about ten seconds; the caller continues either
  // way.
  for (int i = 0; i < 10 && !ready(); ++i) run.env.sleepMs(1000);
}

}  // namespace

void DownloadCompanions(WorkerRun& run, CDownLoadImpl& engine) {
  services::CompanionLists& lists = run.companions;
  // The count is taken once after this wait, so entries added later are not downloaded.
  WaitForList(run, [&] { return lists.installDirCount() > 0 && !lists.installDir(0).empty(); });
  const std::size_t count = lists.installDirCount();
  for (std::size_t i = 0; i < count; ++i) {
    // Counted for every entry before any attempt, so a companion that fails all attempts still
    // counts.
    ++run.shared.toolkitCount;
    WaitForList(run, [&] { return !lists.downloadUrl(i).empty(); });
    const std::string figures = std::to_string(i) + "/" + std::to_string(count) + ", ";
    // Up to three attempts per entry: a missing url or path, or a failed download, moves to the
    // next attempt, and success breaks out.
    for (int attempt = 0; attempt < 3; ++attempt) {
      const std::string tries = figures + std::to_string(attempt) + "/3";
      LOG(INFO) << " SubProgram Info: " << tries;
      // The lists only grow, and all four at once, so entry i stays present once seen.
      const std::wstring url = lists.downloadUrl(i);
      const std::wstring path = lists.localPath(i);
      if (url.empty() || path.empty()) {
        LOG(INFO) << " SubProgram url no length: " << tries;
        continue;
      }
      const std::optional<services::CompanionRecord> record = lists.record(i);
      const std::string id = record ? std::to_string(record->pid) : std::string();
      if (record) {
        run.event(names::kDownload, names::kDownloadingIsChToolKit, id);
        // Funnel steps are 2*i+4 at start and 2*i+5 at finish, e.g. entry 1 reports steps 6 and 7.
        run.funnel(names::kDownloadingFunc, static_cast<int>(2 * i + 4), std::string(names::kStepDownloading) + "_" + id,
                   true);
        // The record's size is added to the speed total before the download, whatever its outcome.
        run.speedBytes += SizeOf(record->fileSize);
      }
      const int r = engine.SuperDownloadFile(url, path, run.cdnInfo, false, true);
      if (!run.cdnInfo.empty()) run.event(names::kOther, names::kCdnInfor, run.cdnInfo);
      if (const char* flowError = CompanionFlowError(r)) {
        run.event(names::kOther, names::kDownErrorIsChToolKitErrorCode, "error" + std::to_string(r));
        run.event(names::kOther, names::kFlowErrorIsChToolKitErrorCode, flowError);
        LOG(INFO) << " SubProgram Download Fail: " << r << ", " << tries;
        continue;
      }
      ReportFinished(run, path);
      if (record) {
        // Only entries with a record are marked downloaded.
        lists.setDownloaded(i);
        run.event(names::kDownload, names::kDownFinshIsChToolKit, id);
        run.funnel(names::kDownloadingFunc, static_cast<int>(2 * i + 5), std::string(names::kStepDownFinsh) + "_" + id,
                   true);
      }
      break;
    }
  }
}

}  // namespace app::worker
