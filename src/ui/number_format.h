// The skin's number formats ("Space available : %.1fGB", "%0.f%%") come from a replaceable
// package, so they are filled by a reader that knows what they may ask for instead of by printf.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// The format with its one floating-point conversion (%f, %.1f, %0.f, %e, %g, ...) filled with the
// value and every "%%" as "%". A format without a conversion comes back as written. Nothing when
// the format asks for anything else: a second number, another type, a width from the arguments.
std::optional<std::wstring> FormatWithNumber(std::wstring_view format, double value);
