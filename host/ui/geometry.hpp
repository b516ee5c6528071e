// Positions, sizes and key codes of the window layer.
//
// A position is a control's lower-left corner relative to its parent's
// lower-left corner, with y growing upward; positions and sizes keep their
// fractions (200.5 stays 200.5). Only an on-screen backend rounds, at its edge.
#pragma once

namespace tlumacz::ui {

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

// Key codes: 65536 plus the Windows virtual-key code of the key.
namespace key {
inline constexpr int kBase = 65536;
inline constexpr int kEnter = kBase + 0x0D;
inline constexpr int kEscape = kBase + 0x1B;
// F1 to F12: 65648 to 65659 (F2 is 65649).
constexpr int F(int n) { return kBase + 0x70 + (n - 1); }
}  // namespace key

}  // namespace tlumacz::ui
