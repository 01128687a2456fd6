/*
 * Walks the format once, copying plain characters and turning "%%" into "%". For the single
 * allowed conversion it rebuilds a narrow printf spec from checked flags, width and precision,
 * then fills it with snprintf. A second conversion or any unknown piece yields nothing.
 */
#include "ui/number_format.h"

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

std::optional<std::wstring> FormatWithNumber(std::wstring_view format, double value) {
  std::wstring out;
  bool filled = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != L'%') {
      out += format[i];
      continue;
    }
    if (++i < format.size() && format[i] == L'%') {
      out += L'%';
      continue;
    }
    // Rebuilt in narrow text from the parts that were checked, so nothing else reaches snprintf.
    std::string conversion = "%";
    while (i < format.size() && std::wcschr(L"-+ #0", format[i]) != nullptr && format[i] != 0)
      conversion += static_cast<char>(format[i++]);
    std::size_t digits = 0;
    while (i < format.size() && IsDigit(format[i]) && ++digits <= 2) conversion += static_cast<char>(format[i++]);
    if (i < format.size() && format[i] == L'.') {
      conversion += static_cast<char>(format[i++]);
      digits = 0;
      while (i < format.size() && IsDigit(format[i]) && ++digits <= 2) conversion += static_cast<char>(format[i++]);
    }
    if (i < format.size() && format[i] == L'l') ++i;  // "%lf" is "%f"
    if (filled || i >= format.size() || std::wcschr(L"fFeEgGaA", format[i]) == nullptr || format[i] == 0)
      return std::nullopt;
    conversion += static_cast<char>(format[i]);
    char text[160];
    const int n = std::snprintf(text, sizeof text, conversion.c_str(), value);
    // A failed conversion, or one that would not fit the buffer, refuses the format rather than
    // keeping a cut-off number.
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof text) return std::nullopt;
    out.append(text, text + n);
    filled = true;
  }
  return out;
}
