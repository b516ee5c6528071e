// Windows: opening, showing, the drawing area, focus, destroying, and a
// person's close box, resize and keys.
#include "host/ui/window.hpp"

#include <algorithm>
#include <utility>

#include "host/ui/input.hpp"
#include "host/ui/keys.hpp"
#include "host/ui/screen.hpp"

namespace tlumacz::ui {

Window::Window() : drawingArea(new DrawingArea()), drawing_area_(drawingArea) {
  drawing_area_->window_ = this;
}

Window::~Window() = default;

void Window::open(Size size, std::string_view title) {
  Screen& screen = Screen::instance();
  // A size set ahead for the next window replaces the caller's once; the exchange clears it, so a
  // later window gets its own.
  if (screen.next_window_size) size = *std::exchange(screen.next_window_size, std::nullopt);
  // An id of 0 marks a window not yet open. Opening it again changes title and size but keeps the
  // id and its entry in the screen.
  if (id_ == 0) id_ = screen.open(*this);
  title_ = std::string(title);
  // The window is 10 larger than its drawing area in each direction: opened at 400 x 300, it has
  // an area of 390 x 290, and set_drawing_area() adds the 10 back.
  set_drawing_area({size.width - 10, size.height - 10});
}

void Window::setTitle(std::string_view title) {
  title_ = std::string(title);
  Screen::instance().touch();
}

Size Window::drawingAreaCurrentSize() const {
  // Held at 0, so a window 6 wide has a drawing area of width 0, not -4.
  return {std::max(0.0, size_.width - 10), std::max(0.0, size_.height - 10)};
}

void Window::set_drawing_area(Size new_size) {
  const Size old_size = drawingAreaCurrentSize();
  size_ = {new_size.width + 10, new_size.height + 10};
  drawing_area_->size_ = drawingAreaCurrentSize();
  Screen::instance().touch();
  // Called last, so that an override sees the new sizes in place, and skipped when the area did
  // not change.
  if (drawingAreaCurrentSize() != old_size) drawingAreaResize(old_size, drawingAreaCurrentSize());
}

Value Window::drawingAreaResize(Size, Size) { return host::Nothing{}; }

// A window that appears is laid out for the size it appears with, as the
// host's windows are: a derived window places what only it places.
void Window::show() {
  if (destroyed_) return;
  const bool appearing = !shown_;
  shown_ = true;
  // A focus chosen earlier is kept; otherwise the first control in creation order that can take it
  // gets it.
  if (!focus_) {
    for (const auto& control : controls_) {
      if (control->focusable() && control->enabled()) {
        focus_ = control.get();
        break;
      }
    }
  }
  Screen::instance().raise(*this);
  if (appearing) drawingAreaResize(drawingAreaCurrentSize(), drawingAreaCurrentSize());
}

void Window::destroy() {
  if (destroyed_) return;
  // Set before any handler runs, so a handler that calls destroy() again returns at once.
  destroyed_ = true;
  // The handler is taken out before it is called, so it runs once at most.
  if (when_destroyed) std::exchange(when_destroyed, nullptr)();
  shown_ = false;
  focus_ = nullptr;
  for (const auto& control : controls_) control->end_life();
  static_cast<Control&>(*drawing_area_).end_life();
  end_life();
  Screen& screen = Screen::instance();
  screen.closed(*this);
  // Must stay the last step, since the window's members may be gone when it returns.
  screen.collect();  // frees this window now unless an event is being handled
}

Control* Window::focus() const { return destroyed_ ? nullptr : focus_; }

Control* Window::add_control(std::unique_ptr<Control> control) {
  control->window_ = this;
  // Drawn from one counter of the screen, so ids differ between windows too. The window owns the
  // control; the returned pointer is a plain reference to it.
  control->id_ = Screen::instance().next_control_id_++;
  controls_.push_back(std::move(control));
  Screen::instance().touch();
  return controls_.back().get();
}

void Window::set_focus(Control* control) {
  if (control == focus_) return;
  // Committed while the field still has the focus, so its text is settled before the next control
  // takes over.
  commit_focused_field();
  focus_ = control;
  Screen::instance().touch();
}

void Window::commit_focused_field() {
  if (auto* field = dynamic_cast<PoleTekstowe*>(focus_)) field->commit();
}

// Like the other user operations, returns an empty string when the input was accepted and the
// reason when it was refused.
std::string Window::user_close() {
  std::string why = detail::refusal(*this);
  if (!why.empty()) return why;
  Screen::instance().dispatch([this] {
    // A dialog is destroyed without asking its close handler. Any other window with a handler
    // stays open unless that handler destroys it.
    if (modal() || !close) {
      destroy();
    } else {
      close();
    }
  });
  return {};
}

std::string Window::user_resize(Size new_drawing_area) {
  std::string why = detail::refusal(*this);
  if (!why.empty()) return why;
  if (new_drawing_area.width < 0 || new_drawing_area.height < 0) return "a size cannot be negative";
  // The window keeps its minimum size, as a window manager keeps it.
  const Size minimum = minimumSize();
  // The minimum is that of the whole window, hence the 10: a minimum width of 200 holds the area
  // at 190. A minimum of 0 gives -10 and has no effect.
  new_drawing_area.width = std::max(new_drawing_area.width, minimum.width - 10);
  new_drawing_area.height = std::max(new_drawing_area.height, minimum.height - 10);
  Screen::instance().raise(*this);
  Screen::instance().dispatch([this, new_drawing_area] { set_drawing_area(new_drawing_area); });
  return {};
}

std::string Window::user_key(int key_code) {
  std::string why = detail::refusal(*this);
  if (!why.empty()) return why;
  Screen::instance().raise(*this);
  for (const auto& control : controls_) {
    // A control that cannot be used now is passed over, so another with the same shortcut may
    // still take the key.
    if (control->shortcut() != key_code || !detail::refusal(*control).empty()) continue;
    control->run_shortcut();
    return {};
  }
  bool taken = false;
  // Tells after the handlers have run whether the window still exists; it is tested before
  // dialog_key(), which uses the members.
  const Ref<Window> self(this);
  Screen::instance().dispatch([&] {
    // The first to take the key stops the chain. focus() is asked after the window's handlers,
    // which may have moved the focus or destroyed the window, in which case it is null.
    taken = (keys && keys(key_code)) || keyPressed(key_code) ||
            (focus() && focus()->keyPressed(key_code));
  });
  // The key may have closed the window.
  if (taken || !self || dialog_key(key_code)) return {};
  const std::string name = key_name(key_code);
  return "no control of the window takes the key " + std::to_string(key_code) +
         (name.empty() ? "" : " (" + name + ")");
}

bool Window::dialog_key(int key_code) {
  const auto press = [](PrzyciskZIkona* button) {
    if (!button || !detail::refusal(*button).empty()) return false;
    button->run_action();
    return true;
  };
  switch (key_code) {
    case key::kEnter:
      return press(defaultButton);
    case key::kEscape:
      // A cancel button that cannot be pressed leaves Escape untaken, even in a dialog; the dialog
      // closes by itself only where no such button is set.
      if (cancelButton) return press(cancelButton);
      if (!modal()) return false;
      Screen::instance().dispatch([this] { destroy(); });
      return true;
    case key::kTab:
      return move_focus(true);
    case key::kShift | key::kTab:
      return move_focus(false);
    default:
      return false;
  }
}

// The controls a person reaches with Tab: those that take the focus, in
// creation order.
bool Window::move_focus(bool forward) {
  std::vector<Control*> reachable;
  for (const auto& control : controls_) {
    if (control->focusable() && control->enabled()) reachable.push_back(control.get());
  }
  if (reachable.empty()) return false;
  const auto at = std::find(reachable.begin(), reachable.end(), focus());
  // Stays 0 when the focus is on none of the reachable controls, so Tab then starts at the first
  // in either direction.
  std::size_t next = 0;
  if (at != reachable.end()) {
    const std::size_t i = static_cast<std::size_t>(at - reachable.begin());
    // Wraps at both ends: of three controls, forward from 2 gives 3 % 3 = 0 and back from 0 gives
    // (0 + 3 - 1) % 3 = 2. Adding the size first keeps the unsigned index from going below zero.
    next = forward ? (i + 1) % reachable.size() : (i + reachable.size() - 1) % reachable.size();
  }
  reachable[next]->setFocus();
  return true;
}

}  // namespace tlumacz::ui
