// The names of key codes, as scripts and hints write them: "F3", "Enter",
// "Escape", "Tab", "Up", "Down", "Left", "Right", "Home", "End", "PageUp",
// "PageDown", "Space", a letter or a digit, each with any of the prefixes
// "Ctrl+", "Shift+" and "Alt+" (in any order, written back in that order).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/module_visible.hpp"
#include "host/ui/geometry.hpp"

namespace tlumacz::ui {

// The name of a key code; "" for a code that has none.
TLUMACZ_MODULE_VISIBLE std::string key_name(int code);
// The key code of a name; nothing for a name that is not one.
TLUMACZ_MODULE_VISIBLE std::optional<int> parse_key(std::string_view name);

}  // namespace tlumacz::ui
