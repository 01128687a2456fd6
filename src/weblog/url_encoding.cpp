/*
 * Three encoders for query and form values. EscapeValue hands the bytes to libcurl's escaper, and
 * FormEncode rewrites that output so each %20 becomes +. EncodeGa4Fragment escapes byte by byte
 * with its own allowed set and lower-case hex digits.
 */
#include "weblog/url_encoding.h"

#include <cstring>

#include <curl/curl.h>

namespace weblog {
namespace {

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool IsAlnum(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string EscapeValue(std::string_view value) {
  if (value.empty()) return {};
  // Passing the explicit length lets embedded zero bytes be escaped too. Empty input and a null
  // result from curl both give an empty string.
  char* escaped = curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size()));
  if (!escaped) return {};
  std::string out = escaped;
  curl_free(escaped);
  return out;
}

std::string FormEncode(std::string_view value) {
  const std::string escaped = EscapeValue(value);
  std::string out;
  out.reserve(escaped.size());
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    // A % in the escaped text can only begin an escape, since a literal % became %25. Each %20
    // therefore stands for a space: "a b" becomes "a%20b" and then "a+b".
    if (escaped.compare(i, 3, "%20") == 0) {
      out += '+';
      i += 2;
    } else {
      out += escaped[i];
    }
  }
  return out;
}

std::string EncodeGa4Fragment(std::string_view fragment) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(fragment.size() * 3);
  for (std::size_t i = 0; i < fragment.size(); ++i) {
    const auto c = static_cast<unsigned char>(fragment[i]);
    const bool escape = c == '%' && i + 2 < fragment.size() && IsHex(fragment[i + 1]) && IsHex(fragment[i + 2]);
    // The c != 0 test stops strchr from matching the terminator of the allowed set, so a zero byte
    // becomes %00.
    if (IsAlnum(c) || (c != 0 && std::strchr("-_.!~&=*'()", c)) || escape) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High nibble first, then low: a space (0x20) becomes %20 and the byte 0xC3 becomes %c3.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace weblog
