// Response headers from package servers and CDNs: the length probe's reading of a header block,
// and the segment download's header hook fed the same block line by line.
#include <string>

#include "download/probe_headers.h"
#include "fuzz_support.h"
#include "net/libcurl_tool.h"
#include "net/segment_sink.h"
#include "system/text_parsing.h"

namespace {

class Sink final : public ISegmentSink {
 public:
  int segmentTaskId() const override { return 2; }
  std::int64_t segmentContentLength() const override { return 3145728; }
  std::string& segmentCdnTrail() override { return m_trail; }
  const std::string& segmentCdnProbe() const override { return m_probe; }
  SegmentReply& segmentReply() override { return m_reply; }
  bool segmentTakesWholeFile() const override { return false; }
  bool segmentExpired() const override { return false; }
  std::size_t downloadFunc(const char*, std::size_t count) override { return count; }

 private:
  std::string m_trail;
  std::string m_probe = "NRT/HIT";
  SegmentReply m_reply{1048576};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qmfuzz::QuietLog();
  const std::string_view headers = qmfuzz::Text(data, size);

  probe::CdnResultOf(headers);
  probe::LengthOf(headers);
  if (const auto location = probe::LocationOf(headers))
    probe::ResolveLocation("http://127.0.0.1:8080/files/pkg.bin?sig=1", *location);

  // libcurl hands the hook one line at a time, its line end included.
  Sink sink;
  std::string line;
  for (std::size_t start = 0; start < headers.size();) {
    std::size_t end = headers.find('\n', start);
    end = end == std::string_view::npos ? headers.size() : end + 1;
    line.assign(headers.substr(start, end - start));
    textparse::SplitHeaderLine(line);
    if (CLibcurlTool::HeaderCallback(line.data(), 1, line.size(), &sink) != line.size()) break;
    start = end;
  }
  return 0;
}
