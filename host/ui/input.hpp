// Internal to the window layer: whether a person can reach a window or a
// control now, and why not.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/ui/screen.hpp"

namespace tlumacz::ui::detail {

// "" when a person can act on the window now; else why not (closed, not
// shown, blocked by a modal window).
std::string refusal(const Window& window);
// The same for a control, which must also be enabled.
std::string refusal(const Control& control);
// True when a person can act on the control; brings its window to the front.
bool begin_input(const Control& control);
bool begin_input(Window& window);

// A value shown in a cell or a field: a text as it is, a number with its
// fraction, anything else as "".
std::string shown_text(const Value& value);

// The characters of a host text, each as its bytes (one byte each in a
// single-byte host character set), and how many there are.
std::vector<std::string_view> characters(std::string_view host_text);
std::size_t character_count(std::string_view host_text);

}  // namespace tlumacz::ui::detail
