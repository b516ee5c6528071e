// The screen: open windows, the front window and the modal block, the
// backend in use, events and the helper library's event loops.
#include "host/ui/screen.hpp"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace tlumacz::ui {

// Tracks the open windows, which of them has the focus or blocks the others, and when a closed one
// is freed. A destroyed window moves from the open list to a waiting list and is freed once no
// event is being handled, so a callback can close its own window and go on running. The event
// loops hand control to the backend, which must be set first, and give it the test that ends the
// loop.
Screen& Screen::instance() {
  static Screen screen;
  return screen;
}

Backend& Screen::backend() {
  // The backend is chosen in one place (backend_choice.hpp), never here.
  if (!backend_) throw std::logic_error("no window backend is in place: select_backend() first");
  return *backend_;
}

void Screen::set_backend(Backend* backend) {
  if (backend) {
    host::MessageSink* replaced = host::set_message_sink(&backend->messages());
    // Only the first backend saves the sink it replaces. Saving again on a change of backend would
    // keep the previous backend's sink and lose the host's own.
    if (!sink_saved_) {
      saved_sink_ = replaced;
      sink_saved_ = true;
    }
  } else if (sink_saved_) {
    host::set_message_sink(saved_sink_);
    sink_saved_ = false;
    saved_sink_ = nullptr;
  }
  backend_ = backend;
  touch();
}

std::vector<Window*> Screen::windows() const {
  std::vector<Window*> open;
  for (const auto& window : open_) {
    if (window->id() != 0 && !window->destroyed()) open.push_back(window.get());
  }
  return open;
}

Window* Screen::find_window(int id) const {
  for (Window* window : windows()) {
    if (window->id() == id) return window;
  }
  return nullptr;
}

Control* Screen::find_control(int id) const {
  for (Window* window : windows()) {
    for (const auto& control : window->controls()) {
      if (control->id() == id) return control.get();
    }
  }
  return nullptr;
}

Window* Screen::focused_window() const {
  // A shown modal window has the focus even when another window was raised after it.
  for (auto it = raised_.rbegin(); it != raised_.rend(); ++it) {
    if ((*it)->modal()) return *it;
  }
  return raised_.empty() ? nullptr : raised_.back();
}

Window* Screen::blocker_of(const Window& w) const {
  for (auto it = raised_.rbegin(); it != raised_.rend(); ++it) {
    // Only the topmost modal window counts: nothing blocks it, and it blocks the rest, lower modal
    // windows included.
    if ((*it)->modal()) return *it == &w ? nullptr : *it;
  }
  return nullptr;
}

double Screen::seconds() const {
  if (test_clock) return test_clock();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Screen::raise(Window& window) {
  if (!window.shown() || window.destroyed()) return;
  std::erase(raised_, &window);
  raised_.push_back(&window);
  touch();
}

Value Screen::dispatch(const Callback& callback) {
  // A guard object brings the depth back down even when the callback throws. At nesting depth 2
  // the inner end leaves 1 and frees nothing; the outer end reaches 0 and collects.
  struct Depth {
    Screen& screen;
    explicit Depth(Screen& s) : screen(s) { ++screen.dispatch_depth_; }
    ~Depth() {
      if (--screen.dispatch_depth_ == 0) screen.collect();
    }
  } depth(*this);
  return callback();
}

void Screen::collect() {
  if (dispatch_depth_ > 0) return;
  // Moved out first: a destructor must not find a half-cleared list.
  std::vector<std::unique_ptr<Window>> freed = std::move(destroyed_);
  destroyed_.clear();
  freed.clear();
}

void Screen::close_all() {
  // Holds back the freeing while the loop uses plain pointers, since destroying one window may
  // close others in the list.
  ++dispatch_depth_;
  std::vector<Window*> open;
  for (const auto& window : open_) open.push_back(window.get());
  for (auto it = open.rbegin(); it != open.rend(); ++it) (*it)->destroy();
  --dispatch_depth_;
  raised_.clear();
  collect();
}

int Screen::open(Window&) {
  touch();
  return next_window_id_++;
}

void Screen::closed(Window& window) {
  std::erase(raised_, &window);
  auto it = std::find_if(open_.begin(), open_.end(),
                         [&window](const auto& held) { return held.get() == &window; });
  if (it != open_.end()) {
    // Ownership moves before the erase, so the window outlives its own closing and the caller's
    // reference stays valid until collect.
    destroyed_.push_back(std::move(*it));
    open_.erase(it);
  }
  touch();
}

void beep() { Screen::instance().backend().beep(); }

void EventLoop(Window& window) {
  const Screen::WaitingCall waiting;
  // The loop's test asks this Ref rather than the window, which may be freed while the loop runs.
  const Ref<Window> alive(&window);
  Screen::instance().backend().run_until([&alive] { return !alive; });
}

void EventLoopAll() {
  Screen::instance().backend().run_until([] {
    for (Window* window : Screen::instance().windows()) {
      if (window->shown()) return false;
    }
    return true;
  });
}

}  // namespace tlumacz::ui
