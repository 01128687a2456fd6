// Layouts for the product record's tests: Product_config labels in a paint manager, and the
// printContent lines the record should write.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kit/paint_manager.h"

namespace configtest {

using Labels = std::vector<std::pair<std::string, std::string>>;  // name, text (UTF-8)

// A manager holding a hidden Product_config group with the labels.
std::unique_ptr<CPaintManagerUI> ManagerWithLabels(const Labels& labels);
// A manager holding the embedded skin's main window.
std::unique_ptr<CPaintManagerUI> ManagerWithEmbeddedSkin();

struct PrintedRecord {
  std::string source;  // "File", "XML" or "Nothing"
  std::string filesize, downloaderId, softwareId, siteId, languageId, name, version, downloadUrl, md5, process,
      installUrl, bannerUrl, licenseUrl, extraUrl, cnetUrl, md5Extra;
};
// The 17 lines of printContent for the record.
std::vector<std::string> PrintContentLines(const PrintedRecord& r);
// printContent's lines for the shipped embedded record after the configuration-file fallback.
PrintedRecord ShippedFallbackRecord();

}  // namespace configtest
