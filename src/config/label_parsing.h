// How the product record reads the texts of its configuration labels.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace config {

// Through the ANSI code page, read like atoi: leading white space, optional sign, digits up to the
// first non-digit; no digits gives 0. Out-of-range values stop at the type's limits.
int ParseIntText(std::wstring_view text);
std::int64_t ParseInt64Text(std::wstring_view text);
// A leading '#' is skipped; hex digits up to the first other character ("#FF4C69FF" -> 0xFF4C69FF).
std::uint32_t ParseThemeColor(std::wstring_view text);
// Every piece between delimiters is an entry, empty ones included; an empty text gives no entry.
std::vector<std::wstring> SplitList(std::wstring_view text, wchar_t delimiter);
// An address served by a CDN: its text contains "cdn." or "dl." (case-sensitive).
bool IsCdnAddress(std::wstring_view address);
std::wstring RemoveLineBreaks(std::wstring_view text);

}  // namespace config
