// Internal to the on-screen backend: the toolkit window that shows one model
// window, the views that show its controls, and the set of all of them.
//
// A view holds a guarded reference to its model object and checks it before
// every call, so input that arrives after the model object has gone is
// dropped. Toolkit windows go through the toolkit's deferred deletion, so a
// widget whose callback destroyed its own window is freed only after the
// callback has returned.
#pragma once

#include <FL/Fl_Double_Window.H>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/ui/backend_views.hpp"
#include "host/ui/fltk/edge.hpp"
#include "host/ui/screen.hpp"

namespace tlumacz::ui::fltk {

class Views;
class WindowView;

// Shows one control with one or more widgets of its window.
class ControlView {
 public:
  virtual ~ControlView() = default;
  // Shows the model's state at rect (where the model puts the control).
  virtual void update(Control& model, const PixelRect& rect) = 0;
  // The widget that takes the input focus for the control (or null).
  virtual Fl_Widget* focus_widget() = 0;
  // The widget that shows the control (its main one where it has several).
  virtual Fl_Widget* widget() { return focus_widget(); }
  // Called when the control's window goes.
  virtual void closing() {}

  Control* model() const { return model_.get(); }

 protected:
  explicit ControlView(Control& model) : model_(&model) {}
  Ref<Control> model_;
};

// The view of one kind of control (see backend_views.hpp).
template <class T>
using ControlViewOf = ui::ControlViewOf<ControlView, T>;

// Makes the view of a control, adding its widgets to window; null for a
// control that has none of its own (the drawing area).
std::unique_ptr<ControlView> make_view(Control& model, WindowView& window);

class WindowView final : public Fl_Double_Window {
 public:
  WindowView(Window& model, Views& views);
  ~WindowView() override;

  Window* model() const { return model_.get(); }
  Views& views() const { return views_; }
  // Shows the model window's state: title, size, controls, shown or hidden.
  void sync();
  // Gives the toolkit focus to the model's focused control, where the model
  // moved it since it was last given.
  void apply_focus();
  // Tells the model which control a person put the focus on, if it moved.
  void report_focus();
  // Gives the key of the event in hand to the model window; true when it
  // took it.
  bool give_key();
  ControlView* view_of(const Control& control) const;
  // The view whose widgets hold widget (or one of its parents), or null.
  ControlView* view_holding(const Fl_Widget* widget) const;
  // Hides the window; the toolkit frees it once the event in hand is over.
  void retire();

  int handle(int event) override;
  void resize(int x, int y, int w, int h) override;

 private:
  static void close_box(Fl_Widget* widget, void*);
  // Puts the window just under the widget that shows control.
  void place_under(const Control& control);
  // The smallest size a person can give the window: the model's.
  void apply_minimum(const Window& window);

  Ref<Window> model_;
  Views& views_;
  std::vector<std::unique_ptr<ControlView>> controls_;
  std::unordered_map<int, ControlView*> by_id_;
  Size applied_size_;
  Size applied_minimum_{-1, -1};
  int applied_focus_ = -1;
  const Fl_Widget* seen_focus_ = nullptr;
  bool applying_ = false;
};

// Every toolkit window of the backend, in the order the model opened them.
class Views final : public BackendViews<WindowView> {
 public:
  Views() = default;
  ~Views() override;
  bool any_shown() const override;
  // The number of windows the backend has placed so far (for cascading).
  int placed = 0;

 private:
  WindowView* open_view(Window& window) override;
  void retire_view(WindowView* view) override;
  // Tells the model where a person put the focus, in each window.
  void after_round(bool closed) override;
};

}  // namespace tlumacz::ui::fltk
