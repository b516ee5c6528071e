// Controls: placing, focus and the common checks on a person's input.
#include "host/ui/control.hpp"

#include <charconv>
#include <cmath>

#include "host/charset.hpp"
#include "host/ui/input.hpp"
#include "host/ui/screen.hpp"
#include "host/utf8.hpp"

namespace tlumacz::ui {

void Control::attach(Control& parent, std::optional<Point> position, std::optional<Size> size) {
  // The drawing area is stored as a null parent, which ends the walk up the parents in refusal().
  // The parent must already belong to a window.
  parent_ = &parent == parent.window().drawingArea ? nullptr : &parent;
  position_ = position;
  size_ = size;
  changed();
}

void Control::setPos(Point position, bool) {
  position_ = position;
  changed();
}

void Control::setSize(Size size, bool) {
  size_ = size;
  changed();
}

void Control::set_enabled(bool enabled) {
  enabled_ = enabled;
  // A disabled control gives up the focus. has_focus() is true only with a window, so window_ is
  // not null here.
  if (!enabled && has_focus()) window_->set_focus(nullptr);
  changed();
}

void Control::setFocus() {
  if (window_ && window_ ->drawingArea != this) window_->set_focus(this);
}

const std::string& Control::caption() const {
  static const std::string none;
  return none;
}

bool Control::has_focus() const { return window_ && window_->focus() == this; }

void Control::changed() { Screen::instance().touch(); }

namespace detail {

// An empty result means input is allowed; otherwise it is the first reason found.
std::string refusal(const Window& window) {
  if (window.destroyed()) return "the window is closed";
  if (!window.shown()) return "the window is not shown";
  if (const Window* blocker = Screen::instance().blocker_of(window)) {
    return "blocked by the modal window " + std::to_string(blocker->id());
  }
  return {};
}

std::string refusal(const Control& control) {
  std::string why = refusal(control.window());
  if (!why.empty()) return why;
  // A disabled ancestor blocks everything inside it: a button in a disabled frame is refused
  // although its own enabled() is true. The message still names the button.
  for (const Control* c = &control; c; c = c->parent()) {
    if (!c->enabled()) return "the control " + std::to_string(control.id()) + " is disabled";
  }
  return {};
}

bool begin_input(Window& window) {
  if (!refusal(window).empty()) return false;
  // Raised only after the check, so refused input leaves the window order alone.
  Screen::instance().raise(window);
  return true;
}

bool begin_input(const Control& control) {
  if (!refusal(control).empty()) return false;
  Screen::instance().raise(control.window());
  return true;
}

std::string shown_text(const Value& value) {
  if (value.is_text()) return value.text();
  if (!value.is_number()) return {};
  const double n = value.number();
  char buffer[64];
  // Gives the shortest text that reads back as the same number, whatever the locale: 3.0 becomes
  // "3" and 0.5 becomes "0.5". No terminating zero is written, so end marks the length.
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, n);
  if (error != std::errc()) return {};
  return std::string(buffer, end);
}

std::vector<std::string_view> characters(std::string_view host_text) {
  std::vector<std::string_view> each;
  const bool utf8 = host::host_charset() == host::Charset::utf8;
  for (std::size_t i = 0; i < host_text.size();) {
    const std::size_t start = i;
    if (utf8) {
      host::utf8::next(host_text, i);
    } else {
      ++i;
    }
    each.push_back(host_text.substr(start, i - start));
  }
  return each;
}

std::size_t character_count(std::string_view host_text) { return characters(host_text).size(); }

}  // namespace detail
}  // namespace tlumacz::ui
