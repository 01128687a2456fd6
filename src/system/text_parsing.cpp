/*
 * Case-insensitive ASCII comparison, line cutting and header-line lookup over string views, with
 * no copies. SplitHeaderLine and FindHeaderName both rely on RestOfLine's rule for line ends and
 * on StartsWithNoCase. The returned views point into the caller's text and live only as long as it
 * does.
 */
#include "system/text_parsing.h"

namespace textparse {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
  return true;
}

// Equal lengths plus a case-insensitive prefix match means the whole texts match.
bool EqualsNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && StartsWithNoCase(a, b); }

std::string_view RestOfLine(std::string_view text, std::size_t from) {
  // A start past the end gives an empty view; a start exactly at the end gives one too.
  if (from > text.size()) return {};
  std::size_t end = text.find('\n', from);
  if (end == std::string_view::npos) end = text.size();
  // A CR is dropped only when it lies inside the line. Example: "A: b\r\nC" from 0 gives "A: b".
  if (end > from && text[end - 1] == '\r') --end;
  return text.substr(from, end - from);
}

std::optional<HeaderLine> SplitHeaderLine(std::string_view line) {
  line = RestOfLine(line, 0);
  const std::size_t colon = line.find(':');
  // A colon at index 0 means an empty name. Lines starting with "HTTP/" are refused even when
  // their reason text holds a colon.
  if (colon == std::string_view::npos || colon == 0 || line.substr(0, 5) == "HTTP/") return std::nullopt;
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  return HeaderLine{line.substr(0, colon), value};
}

std::size_t FindHeaderName(std::string_view text, std::string_view name, std::size_t from) {
  if (name.empty()) return std::string_view::npos;
  for (std::size_t i = from; i + name.size() <= text.size(); ++i) {
    // Only position 0 or a position right after '\n' can match, so a `from` in mid-line skips to
    // the next line.
    if (i > 0 && text[i - 1] != '\n') continue;
    if (StartsWithNoCase(text.substr(i), name)) return i;
  }
  return std::string_view::npos;
}

bool IsCdnAddress(std::string_view address) {
  // Matches the case-sensitive substrings anywhere in the text, the path included, not only in the
  // host.
  return address.find("cdn.") != std::string_view::npos || address.find("dl.") != std::string_view::npos;
}

bool IsCdnAddress(std::wstring_view address) {
  return address.find(L"cdn.") != std::wstring_view::npos || address.find(L"dl.") != std::wstring_view::npos;
}

}  // namespace textparse
