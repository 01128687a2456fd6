/*
 * Converts between narrow strings and Windows UTF-16, both for UTF-8 and for the active ANSI code
 * page. Each direction makes two calls: the first measures the output length, the second writes
 * into a string of exactly that size. Empty input, input longer than an int can count, or a failed
 * measurement all give an empty result.
 */
#include "platform/text.h"

#include <windows.h>

#include <climits>

namespace platform {
namespace {

// Invalid input becomes U+FFFD (UTF-8) or the code page's own mapping, as Windows converts it.
std::wstring ToWide(UINT codePage, std::string_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int size = static_cast<int>(text.size());
  // With a null buffer and size 0, the call returns the number of wide characters needed.
  const int n = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, out.data(), n);
  return out;
}

// Characters the code page lacks become its default character ("?").
std::string FromWide(UINT codePage, std::wstring_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int size = static_cast<int>(text.size());
  const int n = WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

std::wstring Utf8ToWide(std::string_view utf8) { return ToWide(CP_UTF8, utf8); }
std::string WideToUtf8(std::wstring_view wide) { return FromWide(CP_UTF8, wide); }
std::wstring AnsiToWide(std::string_view ansi) { return ToWide(CP_ACP, ansi); }
std::string WideToAnsi(std::wstring_view wide) { return FromWide(CP_ACP, wide); }

std::string AnsiCodePageName() {
  const UINT acp = GetACP();
  // When the system ANSI code page is UTF-8 itself, the name says so. Otherwise it is "CP"
  // followed by the number, e.g. "CP1252".
  return acp == CP_UTF8 ? std::string("UTF-8") : "CP" + std::to_string(acp);
}

}  // namespace platform
