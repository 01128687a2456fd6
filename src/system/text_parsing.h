// Small parsing jobs shared by the layers above: numbers, letter case, header lines, CDN addresses.
#pragma once
#include <charconv>
#include <optional>
#include <string_view>
#include <type_traits>

namespace textparse {

// The whole text is one number in `base` (an optional '-' for signed types, then digits, nothing
// else) that fits T; otherwise nothing.
template <class T>
std::optional<T> Number(std::string_view text, int base = 10) {
  static_assert(std::is_integral_v<T>);
  T value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// The digits at the start of the text (after blanks when skipBlanks) as a number that fits T; what
// follows them is ignored. Nothing when there is no digit or the value does not fit.
template <class T>
std::optional<T> LeadingNumber(std::string_view text, int base = 10, bool skipBlanks = false) {
  static_assert(std::is_integral_v<T>);
  if (skipBlanks)
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  T value{};
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (ec != std::errc() || ptr == text.data()) return std::nullopt;
  return value;
}

// ASCII letters compared without regard to case (HTTP header names; no locale involved).
char LowerAscii(char c);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// Header lines of a block of response headers (lines end in CR LF, or LF alone).
struct HeaderLine {
  std::string_view name;   // as sent
  std::string_view value;  // blanks around it removed
};
// The line split at its first colon; nothing for a status line or a line without a colon.
std::optional<HeaderLine> SplitHeaderLine(std::string_view line);
// Position of the first line at or after `from` whose name is `name` (any letter case); npos when
// none. Only line starts count, so a header that merely mentions another one is not taken for it.
std::size_t FindHeaderName(std::string_view text, std::string_view name, std::size_t from = 0);
// The text from `from` up to the end of its line (CR LF or LF), line end excluded.
std::string_view RestOfLine(std::string_view text, std::size_t from);

// An address served by a CDN: its text contains "cdn." or "dl." (case-sensitive).
bool IsCdnAddress(std::string_view address);
bool IsCdnAddress(std::wstring_view address);

}  // namespace textparse
