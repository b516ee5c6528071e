// The edge of an on-screen backend: the model's y-up positions with
// fractions become whole pixels of a y-down window. Only an on-screen
// backend calls it, where it places a control; each on-screen backend
// builds pixels.cpp into itself.
#pragma once

#include "host/ui/geometry.hpp"

namespace tlumacz::ui {

// A rectangle in a window's client coordinates: whole pixels, y downward
// from the window's top-left corner.
struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const PixelRect&) const = default;
};

// The space a window keeps round its drawing area on each side.
inline constexpr int kDrawingAreaMargin = 5;

// The pixels of a rectangle whose lower-left corner lies at `at` (relative to
// the drawing area's lower-left corner, y upward) in a drawing area of height
// area_height. Each edge is rounded on its own, so neighbours that share an
// edge in the model share it on screen.
PixelRect to_pixels(Point at, Size size, double area_height);

}  // namespace tlumacz::ui
