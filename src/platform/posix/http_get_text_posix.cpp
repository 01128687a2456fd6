/*
 * Fetches a URL's body as text with libcurl, appending it to out. Transfers are limited to HTTP
 * and HTTPS, including redirects, and the server's certificate is checked. The result is 0 only
 * for a completed transfer with status 200, and -1 otherwise.
 */
#include "platform/http_get_text.h"

#include <curl/curl.h>

namespace platform {
namespace {

struct Sink {
  std::string* out;
  std::size_t maxBytes;
};

// Returning fewer bytes than were offered makes curl stop the transfer with a write error. With
// maxBytes 1000, 900 bytes held and a 200-byte chunk, 1100 is over the cap and the request ends. A
// maxBytes of 0 means no cap.
size_t Append(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t bytes = size * count;
  if (sink->maxBytes && sink->out->size() + bytes > sink->maxBytes) return 0;
  sink->out->append(data, bytes);
  return bytes;
}

}  // namespace

int HttpGetText(const std::string& url, std::string& out, const HttpGetTextLimits& limits) {
  CURL* h = curl_easy_init();
  if (!h) return -1;
  // The body is appended, never cleared first, so out keeps any earlier contents and keeps the
  // partial body when the request fails.
  Sink sink{&out, limits.maxBytes};
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, "Accept: */*");
  headers = curl_slist_append(headers, "Accept-Language: zh-cn");
  headers = curl_slist_append(headers, "Pragma: no-cache");
  headers = curl_slist_append(headers, "Cache-Control: no-cache");
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  // NOSIGNAL keeps curl from using signals for its time-outs, which matters when it runs outside
  // the main thread.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!limits.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, limits.caFile.c_str());
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeoutMs));
  // The receive time-out: a reply that stays silent this long ends the request.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // Milliseconds are rounded up to whole seconds, so 1500 becomes 2 and 1 becomes 1.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>((limits.receiveTimeoutMs + 999) / 1000));
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
  curl_easy_setopt(h, CURLOPT_USERAGENT,
                   "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0; MyIE2; .NET CLR 1.1.4322)");
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Append);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  long status = 0;
  const CURLcode rc = curl_easy_perform(h);
  // The status is read only after a successful transfer. Otherwise it stays 0 and the result is
  // -1.
  if (rc == CURLE_OK) curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(h);
  return rc == CURLE_OK && status == 200 ? 0 : -1;
}

}  // namespace platform
