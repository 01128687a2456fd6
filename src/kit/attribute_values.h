// Values of layout attributes: numbers, rectangles, sizes, colours, flags and image descriptions.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "kit/ui_types.h"

namespace kitattr {

// A whole decimal number (an optional '-', digits, nothing else) that fits an int.
std::optional<int> Int(std::wstring_view text);
// "l,t,r,b" (blanks allowed around the numbers); missing trailing numbers are 0.
std::optional<UiRect> Rect(std::wstring_view text);
// "cx,cy".
std::optional<UiSize> Size(std::wstring_view text);
// "#AARRGGBB", "#RRGGBB" (opaque) or "0x..." in the same forms.
std::optional<UiColor> Color(std::wstring_view text);
// "true" (any case) is true; anything else false.
bool Bool(std::wstring_view text);

// An image attribute: either a bare file name or "file='...' source='l,t,r,b' corner='l,t,r,b'
// dest='l,t,r,b' fade='0..255' hole='true|false' xtiled=... ytiled=...".
struct ImageSpec {
  std::wstring file;
  std::optional<UiRect> source;  // part of the image, in image pixels
  UiRect corner;                 // nine-slice insets, in image pixels
  std::optional<UiRect> dest;    // part of the control, relative to its top left
  int fade = 255;
  bool hole = false;
  bool operator==(const ImageSpec&) const = default;
};
std::optional<ImageSpec> Image(std::wstring_view text);

}  // namespace kitattr
