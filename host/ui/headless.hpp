// The headless backend and its driver: a person's input, performed in code.
//
// The backend shows nothing. Its event loop takes its input from a queue of
// steps that the driver fills (or asks its feed for more); a loop that finds
// no more input closes the window on top with its close box (and destroys it
// if the close box left it open). Messages are recorded; questions are
// answered from a queue of answers (no when it is empty); a notice whose
// heading the person chose to hide (state file) is not shown. Tests use Driver;
// `tlumacz ui --script` feeds the same backend from JSON lines.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/ui/screen.hpp"

namespace tlumacz::ui {

struct ShownMessage {
  enum class Kind { kFailure, kQuestion, kNotice, kBeep };
  Kind kind;
  std::string heading;  // a notice's
  std::string text;
  bool answer = false;  // a question's
};

class HeadlessBackend final : public Backend, public host::MessageSink {
 public:
  std::string_view name() const override { return "headless"; }
  void run_until(const std::function<bool()>& done) override;
  host::MessageSink& messages() override { return *this; }

  void failure(std::string_view message) override;
  bool question(std::string_view question) override;
  void notice(std::string_view heading, std::string_view message) override;
  // Recorded as a message of its own kind, without a text.
  void beep() override;

  // Input waiting for an event loop: each step runs as one event.
  std::deque<std::function<void()>> steps;
  // Called by an event loop that finds no step waiting: it may queue steps,
  // and returns false when no more input will come (then the window on top
  // is closed). Unset: no more input.
  std::function<bool()> feed;
  // Answers to the questions to come, in order.
  std::deque<bool> answers;
  // While true, the person chooses "do not show this again" on every
  // notice shown (it is then remembered in the state file per heading).
  bool hide_notices = false;
  // Messages shown since take_messages() was last called.
  std::vector<ShownMessage> take_messages();

 private:
  std::vector<ShownMessage> shown_;
};

// Installs a headless backend for its lifetime (and restores the previous
// one; on the way out it closes every window), and does what a person does. Lookups search the window on top unless
// a window is given; each action returns "" when done, else why it was refused.
class Driver {
 public:
  Driver();
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  HeadlessBackend& backend() { return backend_; }

  // The n-th (1-based) control of that kind (or class) whose caption is the
  // given one (when not empty), in creation order; null when there is none.
  Control* find(std::string_view kind, std::string_view caption = {}, int n = 1,
                Window* window = nullptr) const;
  template <class T>
  T* find(std::string_view caption = {}, int n = 1, Window* window = nullptr) const {
    return dynamic_cast<T*>(find(T::kClassName, caption, n, window));
  }
  Window* top() const;

  std::string press(Control& button);
  std::string key(int key_code);  // to the window with the focus
  // Into a text field; to a browser, its type-ahead.
  std::string type(Control& field, std::string_view text);
  // Into a text field where typing goes (replacing its selection).
  std::string typeAtCaret(Control& field, std::string_view text);
  std::string pick(Control& field, std::string_view value);
  std::string row(Control& browser, std::size_t index);
  std::string command(Control& picker, std::string_view command,
                      std::optional<std::string> entry = std::nullopt);
  std::string resize(Window& window, Size drawing_area);
  std::string close(Window& window);

  // Queues an action for the next event loop that runs (a blocking dialog's).
  void later(std::function<void(Driver&)> action);
  // Answers for the questions to come.
  void answer(std::initializer_list<bool> answers);
  std::vector<ShownMessage> take_messages() { return backend_.take_messages(); }

 private:
  HeadlessBackend backend_;
  Backend* previous_ = nullptr;
};

}  // namespace tlumacz::ui
