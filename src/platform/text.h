// Text conversions between wide text, UTF-8 and the system code page.
#pragma once
#include <string>
#include <string_view>

namespace platform {

std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);
// The system ANSI code page: on Windows the ACP, elsewhere the locale's codeset.
std::wstring AnsiToWide(std::string_view ansi);
std::string WideToAnsi(std::wstring_view wide);
// Name of the system code page as iconv/Windows would call it (for logs and tests).
std::string AnsiCodePageName();

}  // namespace platform
