/*
 * Maps a download's bytes onto its slice of the progress bar and posts the result to the window.
 * On each engine report, UpdateProgress reads the toolkit flag and toolkit count from the shared
 * state, asks ProgressSpanFor for the slice, records the main package's size once, and posts
 * WM_DOWNLOAD_PROGRESS.
 */
#include "app/install/update_progress.h"

#include <cstdio>

#include "services/shared_state.h"
#include "telemetry/event_log.h"
#include "telemetry/event_names.h"

namespace app {

ProgressSpan ProgressSpanFor(bool isToolkit, int toolkitCount, std::size_t companionRecords) {
  if (!isToolkit) return {};
  switch (toolkitCount) {
    case 0: return {0, 40};
    case 1:
      // With a toolkit count of 1, one companion record takes 40 to 80 and two take 40 to 60; any
      // other record count falls back to the default 0 to 80.
      if (companionRecords == 1) return {40, 40};
      if (companionRecords == 2) return {40, 20};
      return {};
    // With a count of 2, the second of two companions takes 60 to 80.
    case 2: return companionRecords == 2 ? ProgressSpan{60, 20} : ProgressSpan{};
    default: return {};
  }
}

void UpdateProgress(IInstallWindow& window, std::int64_t downloaded, std::int64_t total) {
  InstallShared& shared = window.Shared();
  const bool isToolkit = shared.isToolkit.load();
  const int count = shared.toolkitCount.load();
  // Without a length there is no share to report (and nothing to divide by); the engine reports
  // again once it knows one.
  if (total <= 0) return;
  const ProgressSpan span = ProgressSpanFor(isToolkit, count, window.Companions().recordCount());
  // Only the main package's report (not a toolkit, or toolkit count 0) sets the size, and only
  // once, because packageTotalBytes stays non-zero afterwards.
  if ((!isToolkit || count == 0) && shared.packageTotalBytes.load() == 0) {
    shared.packageTotalBytes = static_cast<std::uint64_t>(total);
    char size[64];
    std::snprintf(size, sizeof size, "%.2fMB", static_cast<double>(total) / 1024 / 1024);
    telemetry::LogEvent(telemetry::names::kOther, telemetry::names::kPackageSize, size, false);
  }
  // For example, 50 of 100 bytes in the span {40, 20} gives 0.5 * 20 + 40 = 50.
  int percent = static_cast<int>(static_cast<float>(downloaded) / static_cast<float>(total) * span.span + span.base);
  if (percent < 0) percent = 0;
  window.PostWindowMessage(WM_DOWNLOAD_PROGRESS, static_cast<std::uintptr_t>(percent));
}

}  // namespace app
