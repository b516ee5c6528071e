// Rounding at an on-screen backend's edge.
#include "host/ui/pixels.hpp"

#include <algorithm>
#include <cmath>

namespace tlumacz::ui {

// Flips the y axis, adds the margin and takes sizes from the rounded edges. With x 0.4 and width
// 10.2 the edges 5.4 and 15.6 become 5 and 16, so the width is 11.
PixelRect to_pixels(Point at, Size size, double area_height) {
  const double left = kDrawingAreaMargin + at.x;
  const double right = left + std::max(0.0, size.width);
  const double top = kDrawingAreaMargin + area_height - (at.y + std::max(0.0, size.height));
  const double bottom = kDrawingAreaMargin + area_height - at.y;
  const int x = static_cast<int>(std::lround(left));
  const int y = static_cast<int>(std::lround(top));
  return {x, y, static_cast<int>(std::lround(right)) - x, static_cast<int>(std::lround(bottom)) - y};
}

}  // namespace tlumacz::ui
