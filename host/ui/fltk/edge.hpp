// The edge between the window layer and the toolkit: y-up positions with
// fractions become whole pixels of a y-down window, host texts become UTF-8
// and typed UTF-8 becomes host text, key codes meet the toolkit's keys.
//
// Nothing else in the backend rounds a position or converts a character set.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/ui/geometry.hpp"

namespace tlumacz::ui::fltk {

// A rectangle in the toolkit's window coordinates: whole pixels, y downward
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

// A host text as UTF-8 for the toolkit. A text that cannot be read in the
// host character set is shown with its unreadable bytes as '?'. Carriage
// returns become line breaks when multiline, else spaces.
std::string utf8_of(std::string_view host_text, bool multiline = false);
// A label for a toolkit widget that draws '@' symbols and '&' shortcuts:
// both kept as plain characters.
std::string label_text(std::string_view host_text);
// An entry of a toolkit menu: '/', '\\', '&' and '_' kept as plain characters.
std::string menu_text(std::string_view host_text);
// What a person typed, in the host character set; nothing when the host
// character set cannot hold it.
std::optional<std::string> typed(std::string_view utf8);

// The window layer's key code (geometry.hpp: 65536 + virtual-key code, with
// the modifiers of the toolkit's event state) of a toolkit key, or 0 for a
// key that has none (only F1-F12, Enter, Escape, Tab, Space, the arrows,
// Home, End, Page Up and Down, letters and digits have one).
int key_code(int toolkit_key, int state = 0);

}  // namespace tlumacz::ui::fltk
