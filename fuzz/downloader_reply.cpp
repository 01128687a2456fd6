// The update server's downloader-info reply: the <Downloader> element cut out of the body and
// parsed into the product record.
#include "config/configure.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qmfuzz::QuietLog();
  CConfigure record;
  if (record.keepDownloaderElement(qmfuzz::Text(data, size)) != 1) return 0;
  if (record.parseDownloadInfoXml() == 1) record.printContent();
  return 0;
}
