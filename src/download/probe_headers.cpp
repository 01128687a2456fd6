/*
 * Reads three facts from a probe's raw header text: CDN details, the redirect target and the file
 * length. ResolveLocation makes a relative target absolute through libcurl's URL API. Each reader
 * finds a header name with textparse::FindHeaderName and takes its value up to the next CR LF. A
 * missing header gives an empty result, nullopt or 0, not an error.
 */
#include "download/probe_headers.h"

#include <curl/curl.h>

#include "system/text_parsing.h"

namespace probe {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// Text from `from` up to the next CR LF (or the end of the text).
std::string_view UpToLineEnd(std::string_view text, std::size_t from) {
  // A start past the end would make substr throw. A start equal to the size gives an empty view.
  if (from > text.size()) return {};
  const std::size_t end = text.find(kCrLf, from);
  return text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
}

// Text without a leading decimal number gives 0, the same value LengthOf returns for no length.
std::int64_t LeadingNumber(std::string_view text, bool skipBlanks = false) {
  return textparse::LeadingNumber<std::int64_t>(text, 10, skipBlanks).value_or(0);
}

}  // namespace

CdnResult CdnResultOf(std::string_view headers) {
  CdnResult r;
  const std::size_t cache = textparse::FindHeaderName(headers, "CF-Cache-Status:");
  const std::size_t ray = textparse::FindHeaderName(headers, "CF-RAY:");
  std::size_t hyphen = std::string_view::npos;
  std::size_t rayEnd = std::string_view::npos;
  if (ray != std::string_view::npos) {
    // Seven skips the name "CF-RAY:". The edge code follows the first hyphen on that line, so
    // "CF-RAY: 8a1b2c-AMS" gives "AMS". A hyphen found only on a later line is discarded.
    hyphen = headers.find('-', ray + 7);
    rayEnd = headers.find(kCrLf, ray);
    if (rayEnd == std::string_view::npos) rayEnd = headers.size();
    if (hyphen != std::string_view::npos && hyphen > rayEnd) hyphen = std::string_view::npos;
  }
  // The CF form needs both headers and a hyphen. Otherwise only X-Cache is read.
  if (cache != std::string_view::npos && ray != std::string_view::npos && hyphen != std::string_view::npos) {
    // 17 skips the 16-character name and one space, so "CF-Cache-Status: HIT" gives "HIT".
    r.cache = std::string(UpToLineEnd(headers, cache + 17));
    r.edge = std::string(headers.substr(hyphen + 1, rayEnd - hyphen - 1));
    r.result = r.edge + "/" + r.cache;
    r.fromCf = true;
    return r;
  }
  const std::size_t xcache = textparse::FindHeaderName(headers, "X-Cache: ");
  // Nine skips "X-Cache: " with its space.
  if (xcache != std::string_view::npos) r.result = std::string(UpToLineEnd(headers, xcache + 9));
  return r;
}

std::optional<std::string> LocationOf(std::string_view headers) {
  // A header line named Location, not a header that merely ends in it (Content-Location).
  const std::size_t pos = textparse::FindHeaderName(headers, "Location:");
  if (pos == std::string_view::npos) return std::nullopt;
  const std::size_t colon = headers.find(':', pos);
  // Plus two skips the colon and one space.
  std::string value(UpToLineEnd(headers, colon + 2));
  const std::size_t back = value.find("back_url=");
  // Nine is the length of "back_url=", so only the text after it is kept.
  if (back != std::string::npos) value = value.substr(back + 9);
  return value;
}

std::int64_t LengthOf(std::string_view headers) {
  const std::size_t range = textparse::FindHeaderName(headers, "Content-Range:");
  if (range != std::string_view::npos) {
    // The total follows the slash: "bytes 0-1023/5000" gives 5000.
    const std::size_t slash = headers.find('/', range);
    return slash == std::string_view::npos ? 0 : LeadingNumber(headers.substr(slash + 1));
  }
  const std::size_t length = textparse::FindHeaderName(headers, "Content-Length:");
  if (length == std::string_view::npos) return 0;
  // Fifteen skips "Content-Length:". Blanks before the digits are allowed.
  return LeadingNumber(headers.substr(length + 15), true);
}

std::string ResolveLocation(const std::string& base, const std::string& location) {
  if (location.empty()) return location;  // the parser keeps absolute addresses as they are
  CURLU* url = curl_url();
  if (!url) return location;
  std::string resolved = location;
  char* text = nullptr;
  // The base is set first, so a relative location resolves against it and an absolute one replaces
  // it. Any failing step returns the location unchanged.
  if (curl_url_set(url, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
      curl_url_set(url, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK &&
      curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK && text) {
    resolved = text;
  }
  // curl_free accepts null, so this runs whether or not the get succeeded.
  curl_free(text);
  curl_url_cleanup(url);
  return resolved;
}

}  // namespace probe
