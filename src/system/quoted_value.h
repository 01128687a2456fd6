// Values that go between double quotes on a Windows-style command line (the installer's /DIR=,
// /LOG=): one place decides whether a value can be quoted there without ending the quote early.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace FuntionImpl {

// False for an empty value, one holding a double quote (it would end the quote and let the rest
// become switches), and one ending in a backslash (it would escape the closing quote).
bool IsQuotableValue(std::wstring_view value);
// The value between double quotes; nothing when it cannot be quoted safely.
std::optional<std::wstring> QuotedValue(std::wstring_view value);

}  // namespace FuntionImpl
