// The toolkit window of one model window, and the set of them: creating,
// showing, placing, resizing, keys, the close box and the input focus.
#include <FL/Fl.H>

#include <algorithm>
#include <cmath>

#include "host/ui/fltk/views.hpp"

namespace tlumacz::ui::fltk {
namespace {

// Keeps the toolkit windows and the model's windows in step, in both directions. Views::sync()
// retires views whose model has gone, makes the missing ones, has each WindowView show its model,
// and then carries the focus from toolkit to model and back. Input takes the other way: handle(),
// close_box() and resize() tell the model first and then sync to show what it made of it. The
// flags syncing_ and applying_ keep changes made by a sync from starting another one or passing
// for a person's input.
int pixels(double units) { return static_cast<int>(std::lround(std::max(0.0, units))); }

}  // namespace

WindowView::WindowView(Window& model, Views& views)
    : Fl_Double_Window(pixels(model.size().width), pixels(model.size().height)),
      model_(&model),
      views_(views) {
  end();
  callback(close_box);
  applied_size_ = model.size();
  if (model.modal()) {
    // Dialogs keep their size; the model decides their layout.
    size_range(w(), h(), w(), h());
  }
}

void WindowView::apply_minimum(const Window& window) {
  if (window.modal()) return;
  const Size minimum = window.minimumSize();
  if (minimum == applied_minimum_) return;
  applied_minimum_ = minimum;
  size_range(std::max(1, pixels(minimum.width)), std::max(1, pixels(minimum.height)));
}

WindowView::~WindowView() {
  for (auto& view : controls_) view->closing();
}

// The destructor calls closing() again when the deferred deletion runs, so a view's closing() must
// bear two calls.
void WindowView::retire() {
  for (auto& view : controls_) view->closing();
  hide();
  Fl::delete_widget(this);
}

ControlView* WindowView::view_of(const Control& control) const {
  auto it = by_id_.find(control.id());
  return it == by_id_.end() ? nullptr : it->second;
}

ControlView* WindowView::view_holding(const Fl_Widget* widget) const {
  for (const Fl_Widget* w = widget; w && w != this; w = w->parent()) {
    for (const auto& view : controls_) {
      if (view->focus_widget() == w) return view.get();
    }
  }
  return nullptr;
}

void WindowView::sync() {
  Window* window = model();
  if (!window) return;
  applying_ = true;
  const std::string title = utf8_of(window->title());
  if (!label() || title != label()) copy_label(title.c_str());
  apply_minimum(*window);
  if (window->size() != applied_size_) {
    applied_size_ = window->size();
    size(pixels(applied_size_.width), pixels(applied_size_.height));
  }
  for (const auto& control : window->controls()) {
    ControlView* view = view_of(*control);
    if (!view && !by_id_.contains(control->id())) {
      std::unique_ptr<ControlView> made = make_view(*control, *this);
      view = made.get();
      by_id_[control->id()] = view;
      if (made) controls_.push_back(std::move(made));
    }
    if (view) view->update(*control, pixel_rect_of(*control));
  }
  if (window->shown() && !shown()) {
    if (window->modal()) set_modal();
    const int offset = window->modal() ? 0 : 30 * (views_.placed++ % 8);
    position(std::max(0, (Fl::w() - w()) / 2 + offset), std::max(0, (Fl::h() - h()) / 2 + offset));
    if (Control* under = window->openUnder.get()) place_under(*under);
    show();
  } else if (!window->shown() && shown()) {
    hide();
  }
  redraw();
  applying_ = false;
}

void WindowView::place_under(const Control& control) {
  WindowView* window = views_.view_of(control.window());
  ControlView* view = window ? window->view_of(control) : nullptr;
  if (const Fl_Widget* shown = view ? view->widget() : nullptr) {
    position(window->x() + shown->x(), window->y() + shown->y() + shown->h());
  }
}

void WindowView::report_focus() {
  const Fl_Widget* focus = Fl::focus();
  if (focus == seen_focus_) return;
  // Recorded before the checks, so each move of the toolkit focus is looked at once, even when it
  // went to another window.
  seen_focus_ = focus;
  Window* window = model();
  if (!window || !focus || focus->window() != this) return;
  ControlView* view = view_holding(focus);
  Control* control = view ? view->model() : nullptr;
  if (control && window->focus() != control) {
    control->setFocus();
    applied_focus_ = control->id();
  }
}

void WindowView::apply_focus() {
  Window* window = model();
  if (!window || !shown()) return;
  Control* focus = window->focus();
  const int id = focus ? focus->id() : 0;
  // Given again where the toolkit's focus left the window (a dialog over it
  // has closed).
  const bool here = Fl::focus() && Fl::focus()->window() == this;
  if (id == applied_focus_ && (here || id == 0)) return;
  applied_focus_ = id;
  ControlView* view = focus ? view_of(*focus) : nullptr;
  if (Fl_Widget* widget = view ? view->focus_widget() : nullptr) {
    widget->take_focus();
    seen_focus_ = Fl::focus();
  }
}

bool WindowView::give_key() {
  Window* window = model();
  const int code = key_code(Fl::event_key(), Fl::event_state());
  if (!window || !code) return false;
  report_focus();
  if (!window->user_key(code).empty()) return false;
  views_.sync();
  return true;
}

int WindowView::handle(int event) {
  Window* window = model();
  if (window && event == FL_PUSH) Screen::instance().raise(*window);
  // Keys that no widget took go to the model (a dialog's Enter and Escape
  // among them).
  if (event == FL_SHORTCUT && give_key()) return 1;
  // Up and Down that the focused widget left reach the window before the
  // toolkit moves the focus with them, so that the window's own keys (and
  // the model's) have them first.
  if (event == FL_KEYBOARD && (Fl::event_key() == FL_Up || Fl::event_key() == FL_Down) && give_key()) return 1;
  return Fl_Double_Window::handle(event);
}

void WindowView::close_box(Fl_Widget* widget, void*) {
  auto* view = static_cast<WindowView*>(widget);
  // Escape reaches the callback too; handle() has taken it already.
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
  if (Window* window = view->model()) {
    window->user_close();
    view->views_.sync();
  }
}

void WindowView::resize(int x, int y, int w, int h) {
  const bool sized = w != this->w() || h != this->h();
  Fl_Double_Window::resize(x, y, w, h);
  if (!sized || applying_) return;
  if (Window* window = model()) {
    window->user_resize({w - 2.0 * kDrawingAreaMargin, h - 2.0 * kDrawingAreaMargin});
    // The person's size is kept even where the model refused it, but not
    // below the window's minimum: the next sync gives it the model's size, as
    // a window manager would keep it.
    const Size minimum = window->minimumSize();
    if (w >= pixels(minimum.width) && h >= pixels(minimum.height)) applied_size_ = window->size();
    views_.sync();
  }
}

Views::~Views() { retire_all(); }

bool Views::any_shown() const {
  return std::any_of(windows().begin(), windows().end(), [](WindowView* view) { return view->shown() != 0; });
}

WindowView* Views::open_view(Window& window) { return new WindowView(window, *this); }

void Views::retire_view(WindowView* view) { view->retire(); }

void Views::after_round(bool) {
  for (WindowView* view : windows()) view->report_focus();
}

}  // namespace tlumacz::ui::fltk
