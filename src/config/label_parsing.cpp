/*
 * Turns label texts into record values: integers through strtoll on the ANSI-narrowed text, theme
 * colours as hex, delimited lists, and addresses with their line breaks removed.
 */
#include "config/label_parsing.h"

#include <cctype>
#include <climits>
#include <cstdlib>

#include "system/text_helpers.h"
#include "system/text_parsing.h"

namespace config {

// Clamps the 64-bit value to int: "3000000000" gives INT_MAX.
int ParseIntText(std::wstring_view text) {
  const std::int64_t value = ParseInt64Text(text);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::int64_t ParseInt64Text(std::wstring_view text) {
  const std::string narrow = FuntionImpl::WideToAnsi(text);
  return std::strtoll(narrow.c_str(), nullptr, 10);  // 0 without digits, clamped when out of range
}

std::uint32_t ParseThemeColor(std::wstring_view text) {
  if (!text.empty() && text.front() == L'#') text.remove_prefix(1);
  // Hex digits are ASCII: anything else ends the number, as it would in the wide text.
  std::string digits;
  for (wchar_t c : text) {
    // Stops at the first non-ASCII character, so only the ASCII prefix is parsed.
    if (c > 0x7F) break;
    digits += static_cast<char>(c);
  }
  // An empty text or a non-hex first character gives 0 ("#zz" gives 0); when LeadingNumber yields
  // no value the colour is UINT32_MAX.
  if (digits.empty() || !std::isxdigit(static_cast<unsigned char>(digits.front()))) return 0;
  return textparse::LeadingNumber<std::uint32_t>(digits, 16).value_or(UINT32_MAX);
}

std::vector<std::wstring> SplitList(std::wstring_view text, wchar_t delimiter) {
  std::vector<std::wstring> entries;
  if (text.empty()) return entries;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(delimiter, start);
    // For "a##b#" with '#' this yields "a", "", "b" and a trailing "".
    entries.emplace_back(text.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start));
    if (end == std::wstring_view::npos) break;
    start = end + 1;
  }
  return entries;
}

bool IsCdnAddress(std::wstring_view address) { return textparse::IsCdnAddress(address); }

// Removes every CR and LF, not only those at the ends: "a\r\nb" becomes "ab".
std::wstring RemoveLineBreaks(std::wstring_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text)
    if (c != L'\r' && c != L'\n') out += c;
  return out;
}

}  // namespace config
