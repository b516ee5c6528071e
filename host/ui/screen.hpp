// The screen: every open window of the process, the input focus, the modal
// block, the backend that shows them, the class objects through which windows
// and controls are made, and the helper library's EventLoop.
//
// The model holds every state and runs every behaviour; a backend only shows
// what the model holds and feeds it a person's input. The backend is chosen
// once, at start-up (select_backend), and nowhere else.
// Everything here runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/module_visible.hpp"
#include "host/class_registry.hpp"
#include "host/messages.hpp"
#include "host/ui/window.hpp"

namespace tlumacz::ui {

// What shows the windows and brings a person's input. Implementations: the
// headless backend (always built; driven by tests and scripts) and the
// on-screen one.
class TLUMACZ_MODULE_VISIBLE Backend {
 public:
  virtual ~Backend() = default;
  virtual std::string_view name() const = 0;
  // Processes input until done() holds (checked before each event). Where
  // no more input can come (a script that has ended) it closes the window on
  // top with its close box, as a person leaving would, so the loop ends.
  virtual void run_until(const std::function<bool()>& done) = 0;
  // The model changed (Screen::revision() moved on); show it anew.
  virtual void refresh() {}
  // Shows failures, questions and notices while this backend runs.
  virtual host::MessageSink& messages() = 0;
  // Sounds the warning beep (a command that found nothing to do).
  virtual void beep() {}
};

class TLUMACZ_MODULE_VISIBLE Screen {
 public:
  static Screen& instance();

  // The backend in place; a logic error before one was put in place.
  Backend& backend();
  // Puts backend in place (the caller keeps ownership; nullptr: none).
  // Installs its message sink as the host's message sink (nullptr puts back
  // the sink that was in place before the first backend was set).
  void set_backend(Backend* backend);
  // The backend set with set_backend, or null.
  Backend* selected_backend() const { return backend_; }

  // Open windows in the order opened (destroyed ones are gone from it).
  std::vector<Window*> windows() const;
  Window* find_window(int id) const;
  Control* find_control(int id) const;
  // The window with the focus: the last shown, unless a modal one is shown.
  Window* focused_window() const;
  // The modal window on top that blocks window w, or null.
  Window* blocker_of(const Window& w) const;
  // Increases with every change a person could see.
  std::uint64_t revision() const { return revision_; }
  void touch() { ++revision_; }

  // Runs a callback as the handling of one event: windows destroyed during
  // it are freed when the outermost handling ends.
  Value dispatch(const Callback& callback);
  // Frees destroyed windows unless an event is being handled.
  void collect();

  // Closes and frees every window; for tests and for the end of a script.
  void close_all();

  // For tests: the next Plan::init fails.
  bool fail_next_plan_init = false;
  // For tests: the next window opened gets this size instead of the one its
  // creator asked for, as a window manager may give it.
  std::optional<Size> next_window_size;

  // The time of a person's input in seconds (a steady clock; only
  // differences mean anything), for what depends on how fast keys come.
  double seconds() const;
  // For tests: the clock that seconds() reads instead of the steady one.
  std::function<double()> test_clock;

  // Brings a shown window to the front (a person clicks it).
  void raise(Window& window);
  // Whether an event is being handled now.
  bool dispatching() const { return dispatch_depth_ > 0; }

  // Whether a call waits in a nested loop for a person's answer now (a
  // modal window's EventLoop, a message). A call that would wait too is
  // refused by its caller: it would run inside the first one's loop, so
  // the first could return only after it, and one thread cannot queue it.
  bool call_waiting() const { return waiting_calls_ > 0; }
  // Counts one waiting call for as long as it lives.
  class WaitingCall {
   public:
    WaitingCall() { ++instance().waiting_calls_; }
    ~WaitingCall() { --instance().waiting_calls_; }
    WaitingCall(const WaitingCall&) = delete;
    WaitingCall& operator=(const WaitingCall&) = delete;
  };

 private:
  friend class Window;
  Screen() = default;
  int open(Window& window);
  void closed(Window& window);

  // Shown windows, the front one last.
  std::vector<Window*> raised_;
  host::MessageSink* saved_sink_ = nullptr;
  bool sink_saved_ = false;

  std::vector<std::unique_ptr<Window>> open_;
  std::vector<std::unique_ptr<Window>> destroyed_;
  Backend* backend_ = nullptr;
  std::uint64_t revision_ = 0;
  int dispatch_depth_ = 0;
  int waiting_calls_ = 0;
  int next_window_id_ = 1;
  int next_control_id_ = 1;
  template <class T>
  friend class UiClass;
};

// The class object of window-layer class T, registered under T::kClassName.
// new_ makes an object of the class and runs its initialiser with the
// creator's arguments (Init where the class has one, else init); windows go
// to the screen, controls to the window of their parent.
template <class T>
class UiClass final : public host::ClassObject {
 public:
  void initClass() override { T::initClass(); }
  template <class... Args>
  T* new_(Args&&... args);
};

// The class function of T: the class object, created and initialised once
// under the class-creation lock. Thread-safe.
template <class T>
UiClass<T>& class_of() {
  return host::class_function<UiClass<T>>(T::kClassName);
}

// Sounds the warning beep of the backend in place.
TLUMACZ_MODULE_VISIBLE void beep();

// Processes user-interface events until window has been destroyed, then
// returns, counted as a waiting call meanwhile. Nested loops work.
void EventLoop(Window& window);
// Processes events until no window is open.
void EventLoopAll();

}  // namespace tlumacz::ui

#include "host/ui/screen_inl.hpp"
