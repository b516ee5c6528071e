// What every on-screen backend's set of window views does the same way: the
// view of each model window, showing the model anew when it changed (in a
// few rounds, as showing may move the focus and so change the model), and
// the event loop, and the typed base of control views. A backend derives
// its set from BackendViews<its window view> and fills in the hooks where
// the platforms differ.
//
// The rule of the views: while a person acts, the model follows the
// control. A view tells the model what a person did to its control first,
// and the set shows the model again only after that (sync_if_changed after
// each event), so a state that a control holds before it reports it (a
// combo box's new entry, a field's caret) is never put back by the model's
// old one. A view gives a control the model's state only where the model
// changed it since the view last gave or took it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "host/ui/screen.hpp"
#include "host/ui/screen_edge.hpp"

namespace tlumacz::ui {

// The view of one kind of control T, on a backend's base of control views
// (Base, which has update(Control&, const PixelRect&) and a constructor
// from the control): it shows the control as that kind, so no view casts.
template <class Base, class T>
class ControlViewOf : public Base {
 public:
  void update(Control&, const PixelRect& rect) final {
    if (T* shown = control()) show(*shown, rect);
  }

 protected:
  explicit ControlViewOf(T& model) : Base(model), typed_(&model) {}
  // The control, or null once it has gone.
  T* control() const { return typed_.get(); }
  // Shows the control's state at rect (where the model puts it).
  virtual void show(T& model, const PixelRect& rect) = 0;

 private:
  Ref<T> typed_;
};

// WindowView: a platform's view of one model window, with model() (null
// once the model window is gone), sync() and apply_focus().
template <class WindowView>
class BackendViews {
 public:
  BackendViews() = default;
  BackendViews(const BackendViews&) = delete;
  BackendViews& operator=(const BackendViews&) = delete;
  virtual ~BackendViews() = default;

  // The view of a model window, or null.
  WindowView* view_of(const Window& window) const {
    for (WindowView* view : windows_) {
      if (view->model() == &window) return view;
    }
    return nullptr;
  }
  // Shows the model when its revision moved on since it was last shown.
  void sync_if_changed() {
    if (synced_once_ && Screen::instance().revision() == seen_revision_) return;
    sync();
  }
  // Shows the model now.
  void sync() {
    if (syncing_) return;
    syncing_ = true;
    enter();
    Screen& screen = Screen::instance();
    for (int round = 0; round < 3; ++round) {
      seen_revision_ = screen.revision();
      synced_once_ = true;
      for (Window* window : screen.windows()) {
        if (!view_of(*window)) windows_.push_back(open_view(*window));
      }
      for (WindowView* view : windows_) view->sync();
      // Closed after the others were shown, so that the platform can give
      // the activation back to the window beneath a closed dialog.
      bool closed = false;
      std::erase_if(windows_, [this, &closed](WindowView* view) {
        if (view->model()) return false;
        retire_view(view);
        closed = true;
        return true;
      });
      after_round(closed);
      if (Window* focused = screen.focused_window()) {
        if (WindowView* view = view_of(*focused)) view->apply_focus();
      }
      if (screen.revision() == seen_revision_) break;
    }
    syncing_ = false;
    leave();
  }

  // The backend's event loop: processes events until done() holds (checked
  // before each), showing the model anew before each. Where no window can
  // take input, a person leaves (close_window_on_top). next_event waits for
  // one event and handles it; false: the loop is to end.
  void run_until(const std::function<bool()>& done, const std::function<bool()>& next_event) {
    for (;;) {
      sync_if_changed();
      if (done()) return;
      if (!any_shown()) {
        if (!close_window_on_top()) return;
        continue;
      }
      if (!next_event()) return;
    }
  }

  // True when some window can take a person's input.
  virtual bool any_shown() const = 0;

 protected:
  const std::vector<WindowView*>& windows() const { return windows_; }
  // Retires every view (for the set's destructor).
  void retire_all() {
    for (WindowView* view : windows_) retire_view(view);
    windows_.clear();
  }

  // The view of a newly opened model window.
  virtual WindowView* open_view(Window& window) = 0;
  // Takes the view of a closed window off the screen and frees it once no
  // platform call runs that may still reach it.
  virtual void retire_view(WindowView* view) = 0;
  // After each round's views were shown and the closed ones retired
  // (closed: some were), before the focus is given.
  virtual void after_round(bool /*closed*/) {}
  // Around a sync: the platform's calls made meanwhile may come back.
  virtual void enter() {}
  virtual void leave() {}

 private:
  std::vector<WindowView*> windows_;
  std::uint64_t seen_revision_ = 0;
  bool synced_once_ = false;
  bool syncing_ = false;
};

}  // namespace tlumacz::ui
