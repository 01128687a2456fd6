// What the reporting library reads from outside: funnel bodies handed to it (JSON) and the
// geolocation service's CSV reply.
#include <string>

#include "fuzz_support.h"
#include "weblog/collector_document.h"
#include "weblog/ip_csv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qmfuzz::QuietLog();
  const std::string text(qmfuzz::Text(data, size));
  const Json::Value doc = weblog::BuildCollectorDocument(text, {"uid", "session", "os"}, 0);
  (void)weblog::StyledText(doc);
  (void)weblog::ParseIpCsv(text);
  return 0;
}
