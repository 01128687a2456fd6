// Plain geometry and colour values of the kit, in window pixels.
#pragma once
#include <algorithm>
#include <cstdint>

struct UiPoint {
  int x = 0;
  int y = 0;
  bool operator==(const UiPoint&) const = default;
};

struct UiSize {
  int cx = 0;
  int cy = 0;
  bool operator==(const UiSize&) const = default;
};

struct UiRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(UiPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  UiRect Intersect(const UiRect& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
  }
  // Shrinks by the four insets (left, top, right, bottom of `by`); never turns inside out.
  UiRect Deflate(const UiRect& by) const {
    UiRect r{left + by.left, top + by.top, right - by.right, bottom - by.bottom};
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
  }
  UiRect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  bool operator==(const UiRect&) const = default;
};

// 0xAARRGGBB, as the layouts write colours ("#FF4C69FF").
using UiColor = std::uint32_t;
