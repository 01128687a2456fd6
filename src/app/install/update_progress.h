// The download's share of the progress bar, reported by the download engine through the worker.
#pragma once
#include <cstddef>
#include <cstdint>

#include "app/install_window.h"

namespace app {

struct ProgressSpan {
  int base = 0;
  int span = 80;
  bool operator==(const ProgressSpan&) const = default;
};

// Main package 0-40 (toolkits) or 0-80; one companion 40-80; two companions 40-60 and 60-80.
ProgressSpan ProgressSpanFor(bool isToolkit, int toolkitCount, std::size_t companionRecords);

// Posts WM_DOWNLOAD_PROGRESS with the percentage; the first report of the main package keeps its
// total in packageTotalBytes and sends "PackageSize".
void UpdateProgress(IInstallWindow& window, std::int64_t downloaded, std::int64_t total);

}  // namespace app
