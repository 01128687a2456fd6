// The cells of an image draw with corner (nine-slice) insets, for every canvas back end.
#pragma once
#include <optional>

#include "platform/canvas.h"

namespace platform {

// Edges of the three columns and rows in the image (s) and on the canvas (d); the outer cells keep
// their size, shrunk evenly when they do not fit.
struct SliceGrid {
  int sx[4], sy[4], dx[4], dy[4];
};

// Nothing when there is nothing to draw: an empty or short image, an empty source or destination.
std::optional<SliceGrid> NineSlice(const Image& image, const Rect& dest, const ImageDraw& how);

}  // namespace platform
