/*
 * Wraps a command-line value in double quotes only when IsQuotableValue accepts it, so both
 * functions apply one rule.
 */
#include "system/quoted_value.h"

namespace FuntionImpl {

bool IsQuotableValue(std::wstring_view value) {
  return !value.empty() && value.find(L'"') == std::wstring_view::npos && value.back() != L'\\';
}

std::optional<std::wstring> QuotedValue(std::wstring_view value) {
  if (!IsQuotableValue(value)) return std::nullopt;
  std::wstring quoted;
  quoted.reserve(value.size() + 2);
  quoted += L'"';
  quoted += value;
  quoted += L'"';
  return quoted;
}

}  // namespace FuntionImpl
