// Reading rendered pixels in the drawing tests.
#pragma once
#include <cstdint>

#include "platform/canvas.h"

namespace drawtest {

struct Rgba {
  int r, g, b, a;
};
// Straight (not premultiplied) colour of one pixel.
Rgba PixelAt(const platform::Image& image, int x, int y);
// Columns and rows holding pixels that differ from the background colour.
struct InkBox {
  int left = -1, top = -1, right = -1, bottom = -1;  // inclusive; -1 when there is no ink
  bool empty() const { return left < 0; }
};
InkBox FindInk(const platform::Image& image, std::uint32_t background);
// True when every channel is within tolerance.
bool Near(Rgba a, Rgba b, int tolerance = 2);

}  // namespace drawtest
