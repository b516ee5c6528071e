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
#include "host/ui/screen_edge.hpp"

namespace tlumacz::ui::fltk {

using ui::kDrawingAreaMargin;
using ui::PixelRect;
using ui::to_pixels;

// A host text as UTF-8 for the toolkit. A text that cannot be read in the
// host character set is shown with its unreadable bytes as '?'. Carriage
// returns become line breaks when multiline, else spaces.
std::string utf8_of(std::string_view host_text, bool multiline = false);
// A label for a toolkit widget that draws '@' symbols and '&' shortcuts:
// both kept as plain characters.
std::string label_text(std::string_view host_text);
// A UTF-8 text as such a label.
std::string escaped_label(std::string_view utf8);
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
