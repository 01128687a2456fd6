// The segment profile of CLibcurlTool: a ranged GET written straight into the worker's task and file.
#include <string>
#include <string_view>

#include "net/libcurl_tool.h"
#include "net/segment_sink.h"
#include "net/transfer_profiles.h"
#include "system/logging.h"
#include "system/text_parsing.h"

namespace {

constexpr const char* kUserAgent =
    "User-Agent:Mozilla/5.0 (Windows NT 6.1; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/62.0.3202.75 Safari/537.36";
// Larger receive blocks mean fewer hook calls per segment; a delivery is never larger, which also
// bounds the size of a worker's direct writes (see CDownloadThread::kBufferSize).
constexpr long kReceiveBuffer = 256 * 1024;

std::string_view WithoutLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

// Decimal number at the start of text (after blanks); -1 when there is none.
std::int64_t NumberAt(std::string_view text) {
  return textparse::LeadingNumber<std::int64_t>(text, 10, true).value_or(-1);
}

// Keeps what the headers of the final reply say about where its body starts; any letter case,
// since this decides where bytes are written.
void NoteReplyHeader(SegmentReply& reply, std::string_view line) {
  if (line.substr(0, 5) == "HTTP/") {
    const std::int64_t wanted = reply.wantedFirst;
    reply = SegmentReply{};
    reply.wantedFirst = wanted;
    const std::size_t space = line.find(' ');
    if (space != std::string_view::npos) reply.status = static_cast<long>(NumberAt(line.substr(space + 1)));
  } else if (const auto header = textparse::SplitHeaderLine(line)) {
    if (textparse::EqualsNoCase(header->name, "content-range")) {
      std::string_view value = header->value;
      const std::size_t unit = value.find("bytes");
      if (unit != std::string_view::npos) value = value.substr(unit + 5);
      reply.rangeFirst = NumberAt(value);
      const std::size_t slash = value.find('/');
      reply.rangeTotal = slash == std::string_view::npos ? -1 : NumberAt(value.substr(slash + 1));
    } else if (textparse::EqualsNoCase(header->name, "content-length")) {
      reply.length = NumberAt(header->value);
    }
  }
}

// Whether the body of this reply belongs at the requested byte of a file of `total` bytes, or is the
// whole file for a sink that passes over what it does not want.
bool StartsAtWantedByte(const SegmentReply& reply, std::int64_t total, bool takesWholeFile) {
  if (reply.status == 206)
    return reply.rangeFirst == reply.wantedFirst && (total == 0 || reply.rangeTotal == total);
  if (reply.status == 200 && reply.wantedFirst == 0) return reply.length < 0 || total == 0 || reply.length == total;
  if (reply.status == 200 && takesWholeFile) return total > 0 && reply.length == total;
  return false;
}

size_t WriteHook(char* data, size_t size, size_t count, void* user) {
  ISegmentSink* sink = static_cast<ISegmentSink*>(user);
  SegmentReply& reply = sink->segmentReply();
  if (!reply.checked) {
    if (!StartsAtWantedByte(reply, sink->segmentContentLength(), sink->segmentTakesWholeFile())) {
      LOG(INFO) << " Segment reply refused: task " << sink->segmentTaskId() << ", status " << reply.status
                << ", starts at " << reply.rangeFirst << ", asked from " << reply.wantedFirst;
      return 0;
    }
    reply.checked = true;
  }
  return sink->downloadFunc(data, size * count);
}

// Ends a request that has gone on too long for its tasks (the sink keeps the time).
int ProgressHook(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<ISegmentSink*>(user)->segmentExpired() ? 1 : 0;
}

}  // namespace

CURLcode CLibcurlTool::httpDownloadContent(const std::string& url, std::int64_t first, std::int64_t last,
                                           std::int64_t /*totalLength*/, ISegmentSink* sink) {
  const std::string range = std::to_string(first) + "-" + std::to_string(last);
  LOG(INFO) << "Request Range: (" << sink->segmentTaskId() << ", " << static_cast<std::int32_t>(last - first) << ") "
            << range;
  if (!m_pCurl) {
    LOG(INFO) << "curl easy init fail !!!";
    return CURLE_FAILED_INIT;
  }
  sink->segmentReply() = SegmentReply{};
  sink->segmentReply().wantedFirst = first;

  curl_easy_reset(m_pCurl);
  curl_slist* headers = curl_slist_append(nullptr, kUserAgent);
  curl_easy_setopt(m_pCurl, CURLOPT_HTTPHEADER, headers);
  qmnet::ApplyProfile(m_pCurl, url, qmnet::kSegmentProfile);
  curl_easy_setopt(m_pCurl, CURLOPT_RANGE, range.c_str());
  curl_easy_setopt(m_pCurl, CURLOPT_HTTPGET, 1L);
  // The time limit is the sink's: each task of a run has its 20 s (a whole-transfer limit would cut
  // long runs on slow links).
  curl_easy_setopt(m_pCurl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(m_pCurl, CURLOPT_XFERINFOFUNCTION, ProgressHook);
  curl_easy_setopt(m_pCurl, CURLOPT_XFERINFODATA, sink);
  curl_easy_setopt(m_pCurl, CURLOPT_BUFFERSIZE, kReceiveBuffer);
  curl_easy_setopt(m_pCurl, CURLOPT_WRITEFUNCTION, WriteHook);
  curl_easy_setopt(m_pCurl, CURLOPT_WRITEDATA, sink);
  curl_easy_setopt(m_pCurl, CURLOPT_HEADERFUNCTION, HeaderCallback);
  curl_easy_setopt(m_pCurl, CURLOPT_HEADERDATA, sink);
  CURLcode result = applyTls(m_pCurl);
  if (result != CURLE_OK) {
    figureError(result);
    curl_slist_free_all(headers);
    return result;
  }
  result = curl_easy_perform(m_pCurl);
  // The handle must not keep a pointer to the list freed below.
  curl_easy_setopt(m_pCurl, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(headers);
  if (result == CURLE_ABORTED_BY_CALLBACK && sink->segmentExpired()) result = CURLE_OPERATION_TIMEDOUT;
  if (result != CURLE_OK) figureError(result);
  return result;
}

size_t CLibcurlTool::HeaderCallback(char* line, size_t size, size_t count, void* worker) {
  const size_t n = size * count;
  if (!line || !worker) return n;
  ISegmentSink* sink = static_cast<ISegmentSink*>(worker);
  const std::string_view text(line, n);
  NoteReplyHeader(sink->segmentReply(), text);
  const std::int64_t total = sink->segmentContentLength();
  if (total == 0) return n;

  std::string& trail = sink->segmentCdnTrail();
  if (textparse::FindHeaderName(text, "CF-RAY:") != std::string_view::npos) {
    const std::size_t hyphen = text.size() > 7 ? text.find('-', 7) : std::string_view::npos;
    if (hyphen != std::string_view::npos) {
      const std::string edge(WithoutLineEnd(text.substr(hyphen + 1)));
      trail = trail.empty() ? edge : edge + "/" + trail;
      if (trail == sink->segmentCdnProbe()) trail.clear();
    }
    return n;
  }
  if (textparse::FindHeaderName(text, "CF-Cache-Status:") != std::string_view::npos) {
    const std::string status(WithoutLineEnd(text.size() > 17 ? text.substr(17) : std::string_view()));
    trail = trail.empty() ? status : trail + "/" + status;
    if (trail == sink->segmentCdnProbe()) trail.clear();
    return n;
  }
  if (textparse::FindHeaderName(text, "Content-Range") != std::string_view::npos) {
    const std::size_t slash = text.rfind('/');
    if (slash == std::string_view::npos) {
      LOG(INFO) << "HeaderCallback error2: " << WithoutLineEnd(text);
      return 0;
    }
    if (NumberAt(text.substr(slash + 1)) == total) return n;
    LOG(INFO) << "HeaderCallback error1: " << total << " != " << WithoutLineEnd(text);
    return 0;
  }
  return n;
}
