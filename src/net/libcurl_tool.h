// The program's HTTP client: one libcurl easy handle, owned by one thread.
#pragma once
#include <cstdint>
#include <string>

#include <curl/curl.h>

class ISegmentSink;

class CLibcurlTool {
 public:
  CLibcurlTool();
  ~CLibcurlTool();
  CLibcurlTool(const CLibcurlTool&) = delete;
  CLibcurlTool& operator=(const CLibcurlTool&) = delete;

  bool valid() const { return m_pCurl != nullptr; }

  // Text GET; the body received so far lands in `response` even on failure.
  CURLcode httpGet(const std::string& url, std::string& response, bool logError);
  // Probe GET: copies the first end-start bytes received into `buffer` (NUL padded).
  CURLcode httpGet(const std::string& url, std::int64_t start, std::int64_t end, int headerOnly, char* buffer,
                   long& responseCode);
  // First 2000 bytes of the response headers of every hop; `buffer` holds 2001 bytes.
  CURLcode GetHeader(const std::string& url, char* buffer, long& responseCode);
  // Ranged GET of bytes first..last into the worker's tasks and file.
  CURLcode httpDownloadContent(const std::string& url, std::int64_t first, std::int64_t last,
                               std::int64_t totalLength, ISegmentSink* sink);
  // Form POST on a handle of its own; caFile may be null.
  int HttpPost(const std::string& url, const std::string& body, std::string& response, const char* caFile);

  static int figureError(CURLcode code);
  // `sink` is the ISegmentSink of the request.
  static size_t HeaderCallback(char* line, size_t size, size_t count, void* sink);

 private:
  // qmnet::ApplyTlsPolicy, shared with the reporting library's client.
  CURLcode applyTls(CURL* handle, const char* trustAnchor = nullptr) const;

  CURL* m_pCurl = nullptr;
};
