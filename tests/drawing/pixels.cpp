/*
 * Reads rendered images back for the drawing tests: PixelAt turns a stored pixel into straight
 * RGBA, FindInk bounds every pixel that differs from a background value, and Near compares two
 * colours channel by channel within a tolerance.
 */
#include "pixels.h"

#include <cstdlib>

namespace drawtest {

Rgba PixelAt(const platform::Image& image, int x, int y) {
  const std::uint32_t p = image.At(x, y);
  const int a = static_cast<int>(p >> 24);
  // Undoes premultiplication with rounding. Channel 64 at alpha 128 gives (64 * 255 + 64) / 128 =
  // 128, and alpha 0 gives black.
  auto straight = [a](std::uint32_t c) { return a ? static_cast<int>((c * 255 + a / 2) / a) : 0; };
  return {straight((p >> 16) & 0xFF), straight((p >> 8) & 0xFF), straight(p & 0xFF), a};
}

InkBox FindInk(const platform::Image& image, std::uint32_t background) {
  InkBox box;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.At(x, y) == background) continue;
      // The first ink pixel seeds the box, so min and max start from a real pixel rather than from
      // -1.
      if (box.empty()) box = {x, y, x, y};
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

bool Near(Rgba a, Rgba b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

}  // namespace drawtest
