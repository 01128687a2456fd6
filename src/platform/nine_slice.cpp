/*
 * Computes nine-slice cell edges. The source rectangle, clipped to the image, is split by the
 * corner insets. The destination is then split using the outer cell sizes that result, so corners
 * keep their pixel size unless the destination is too small.
 */
#include "platform/nine_slice.h"

#include <algorithm>

namespace platform {
namespace {

// Splits [from, to] into four edges. Insets larger than the span shrink in proportion: a span of
// 10 with insets 8 and 12 gives 4 and 6.
void Slices(int from, int to, int first, int last, int out[4]) {
  const int span = std::max(to - from, 0);
  first = std::max(first, 0);
  last = std::max(last, 0);
  if (first + last > span) {
    const int total = first + last;
    first = total ? span * first / total : 0;
    last = span - first;
  }
  out[0] = from;
  out[1] = from + first;
  out[2] = to - last;
  out[3] = to;
}

}  // namespace

std::optional<SliceGrid> NineSlice(const Image& image, const Rect& dest, const ImageDraw& how) {
  if (image.width <= 0 || image.height <= 0 || dest.IsEmpty() ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * image.height)
    return std::nullopt;
  Rect src{0, 0, image.width, image.height};
  if (how.source)
    src = {std::max(how.source->left, 0), std::max(how.source->top, 0), std::min(how.source->right, image.width),
           std::min(how.source->bottom, image.height)};
  if (src.IsEmpty()) return std::nullopt;
  SliceGrid g;
  Slices(src.left, src.right, how.corners.left, how.corners.right, g.sx);
  Slices(src.top, src.bottom, how.corners.top, how.corners.bottom, g.sy);
  Slices(dest.left, dest.right, g.sx[1] - g.sx[0], g.sx[3] - g.sx[2], g.dx);
  Slices(dest.top, dest.bottom, g.sy[1] - g.sy[0], g.sy[3] - g.sy[2], g.dy);
  return g;
}

}  // namespace platform
