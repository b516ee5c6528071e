// The headless backend (input from a queue of steps, messages recorded) and
// the driver that performs a person's input in code.
#include "host/ui/headless.hpp"

#include "host/ui/input.hpp"
#include "host/ui/notices.hpp"

namespace tlumacz::ui {

// The condition is tested before every step, so steps still queued when it turns true stay there
// for the next loop. The loop also returns with the condition unmet once there is no input and no
// window left to close.
void HeadlessBackend::run_until(const std::function<bool()>& done) {
  Screen& screen = Screen::instance();
  while (!done()) {
    // A true result goes back to the top, so the condition is tested again before a newly queued
    // step runs.
    if (steps.empty() && feed && feed()) continue;
    if (steps.empty()) {
      // No more input: the person leaves, closing the window on top.
      Window* top = screen.focused_window();
      if (!top) return;
      // Closing may destroy the window, so the guarded reference is tested before destroy() is
      // called. A window that refuses its close box is destroyed here, as otherwise the loop would
      // meet it again on every pass.
      const Ref<Window> window(top);
      top->user_close();
      if (window) window->destroy();
      continue;
    }
    // The step leaves the queue before it runs: it may queue more steps or open a blocking dialog,
    // whose own loop takes from this same queue and would otherwise run this step again.
    std::function<void()> step = std::move(steps.front());
    steps.pop_front();
    screen.dispatch([&step] { step(); });
  }
}

void HeadlessBackend::failure(std::string_view message) {
  shown_.push_back({ShownMessage::Kind::kFailure, "", std::string(message), false});
  Screen::instance().touch();
}

// With answers {true, false}, three questions get yes, no and then no, the last because the queue
// is empty. The reply is recorded with the question.
bool HeadlessBackend::question(std::string_view question) {
  bool answer = false;
  if (!answers.empty()) {
    answer = answers.front();
    answers.pop_front();
  }
  shown_.push_back({ShownMessage::Kind::kQuestion, "", std::string(question), answer});
  Screen::instance().touch();
  return answer;
}

// A hidden notice returns before it is recorded, so it leaves no trace in take_messages(). With
// hide_notices set, the first notice of a heading is still recorded and only later ones with that
// heading are dropped.
void HeadlessBackend::notice(std::string_view heading, std::string_view message) {
  if (notice_hidden(heading)) return;
  shown_.push_back({ShownMessage::Kind::kNotice, std::string(heading), std::string(message), false});
  if (hide_notices) hide_notice(heading);
  Screen::instance().touch();
}

void HeadlessBackend::beep() {
  shown_.push_back({ShownMessage::Kind::kBeep, "", "", false});
  Screen::instance().touch();
}

std::vector<ShownMessage> HeadlessBackend::take_messages() {
  std::vector<ShownMessage> taken = std::move(shown_);
  // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
  shown_.clear();
  return taken;
}

// The previous backend is read before this one replaces it, so nested drivers must end in reverse
// order of their creation.
Driver::Driver() : previous_(Screen::instance().selected_backend()) {
  Screen::instance().set_backend(&backend_);
}

Driver::~Driver() {
  // Windows close while the headless backend is still installed; backend_ itself is destroyed only
  // after this body ends.
  Screen::instance().close_all();
  Screen::instance().set_backend(previous_);
}

Window* Driver::top() const { return Screen::instance().focused_window(); }

namespace {

// A person's action on a control, done by the kind that takes it; every
// other kind refuses it. The result is "" when done, else why not.
class Action final : public ControlVisitor {
 public:
  enum class Kind { kPress, kType, kTypeAtCaret, kPick, kRow, kCommand };
  // The text is held as a view, so it must outlive the action; the driver uses each Action within
  // a single expression.
  Action(Kind kind, std::string_view text = {}, std::size_t row = 0,
         std::optional<std::string> entry = std::nullopt)
      : kind_(kind), text_(text), row_(row), entry_(std::move(entry)) {}

  // The result starts as the "wrong kind" message, and a visit that does nothing leaves it
  // standing. A row action on control 7, a text field, thus gives "the control 7 is not a
  // browser". Only a press is checked for refusal first; the other actions check inside the visit,
  // so a wrong kind is reported ahead of a control that can't be reached.
  std::string on(Control& control) {
    if (kind_ == Kind::kPress) {
      std::string why = detail::refusal(control);
      if (!why.empty()) return why;
    }
    result_ = not_taken(control);
    control.accept(*this);
    return result_;
  }

  void visit(DrawingArea&) override {}
  void visit(Napis&) override {}
  void visit(Ramka&) override {}
  void visit(RamkaPrzyciskow&) override {}
  void visit(PrzyciskZIkona& button) override {
    if (kind_ == Kind::kPress) done([&] { button.press(); });
  }
  void visit(PrzyciskInfo& info) override {
    if (kind_ == Kind::kPress) done([&] { info.press(); });
  }
  void visit(PoleTekstowe& field) override {
    if (kind_ == Kind::kType && allowed(field)) done([&] { field.type(text_); });
    if (kind_ == Kind::kTypeAtCaret && allowed(field)) done([&] { field.typeAtCaret(text_); });
  }
  void visit(PoleWielowierszowe&) override {}
  void visit(PoleZwijane& list) override {
    if (kind_ == Kind::kPick && allowed(list)) picked(list.pick(text_));
  }
  void visit(Przegladarka& browser) override {
    if ((kind_ == Kind::kType || kind_ == Kind::kTypeAtCaret) && allowed(browser)) {
      // Typing in a browser is its type-ahead, one character at a time.
      for (std::string_view character : detail::characters(text_)) {
        // Stops at the first character that finds no row; those before it have already been given
        // to the browser. When all are taken, the result is already "" from allowed().
        if (browser.typeCharacter(character)) continue;
        result_ = "no row begins with \"" + browser.typed() + "\"";
        return;
      }
      return;
    }
    if (kind_ != Kind::kRow || !allowed(browser)) return;
    // Rows count from 1: with three rows, 0 and 4 are refused, and an empty browser refuses every
    // number.
    if (row_ < 1 || row_ > browser.aArray.size()) {
      result_ = "no row " + std::to_string(row_);
      return;
    }
    done([&] { browser.pick(row_); });
  }
  void visit(PolePrzegladarki& picker) override {
    // A click opens the list; a script's pick and command also work on a
    // list that is open already (its window then blocks the field's).
    if (kind_ == Kind::kPress) done([&] { picker.open_list(); });
    if (kind_ != Kind::kPick && kind_ != Kind::kCommand) return;
    // With the list open, allowed() is skipped and the result is set by picked() or command()
    // instead.
    if (!picker.list_window() && !allowed(picker)) return;
    kind_ == Kind::kPick ? picked(picker.pick(text_)) : command(picker);
  }

 private:
  std::string not_taken(const Control& control) const {
    const std::string it = "the control " + std::to_string(control.id());
    switch (kind_) {
      case Kind::kPress: return it + " is not a button or a picker field";
      case Kind::kType:
      case Kind::kTypeAtCaret: return it + " is not a text field";
      case Kind::kPick: return it + " has no entries to pick";
      case Kind::kRow: return it + " is not a browser";
      case Kind::kCommand: return it + " is not a picker field";
    }
    return it;
  }
  // The kind takes the action; whether the person can reach it now.
  bool allowed(const Control& control) {
    // Besides answering, this overwrites the result: the refusal stays as the reason, or ""
    // replaces the "wrong kind" message.
    result_ = detail::refusal(control);
    return result_.empty();
  }
  template <class F>
  void done(F action) {
    action();
    // Needed for a press, whose result still holds the "wrong kind" message at this point.
    result_.clear();
  }
  void picked(bool found) {
    result_ = found ? std::string() : "no entry \"" + std::string(text_) + "\"";
  }
  void command(PolePrzegladarki& field) {
    if (text_ == "new") {
      result_ = field.command_new() ? std::string() : "the picker offers no command for a new entry";
    } else if (text_ == "delete") {
      // Checked first so that a picker without deletion is told apart from an entry that was not
      // found.
      if (!field.bUsun) {
        result_ = "the picker offers no command for deleting an entry";
      } else {
        // The entry is moved out, so an Action can carry out one deletion only.
        result_ = field.command_delete(std::move(entry_)) ? std::string() : "no such entry to delete";
      }
    } else {
      result_ = "no command \"" + std::string(text_) + "\" (new, delete)";
    }
  }

  Kind kind_;
  std::string_view text_;
  std::size_t row_;
  std::optional<std::string> entry_;
  std::string result_;
};

}  // namespace

Control* Driver::find(std::string_view kind, std::string_view caption, int n,
                      Window* window) const {
  if (!window) window = top();
  if (!window) return nullptr;
  for (const auto& control : window->controls()) {
    // The name may match either the kind or the class; the template overload of find relies on the
    // latter. An empty kind or caption matches every control.
    if (!kind.empty() && control->kind() != kind && control->class_name() != kind) continue;
    if (!caption.empty() && control->caption() != caption) continue;
    // Only controls that passed both filters count, so n = 2 skips the first match and returns the
    // second. An n below 1 finds nothing.
    if (--n == 0) return control.get();
  }
  return nullptr;
}

std::string Driver::press(Control& button) { return Action(Action::Kind::kPress).on(button); }

std::string Driver::key(int key_code) {
  Window* window = top();
  if (!window) return "no window is open";
  return window->user_key(key_code);
}

std::string Driver::type(Control& field, std::string_view text) {
  return Action(Action::Kind::kType, text).on(field);
}

std::string Driver::typeAtCaret(Control& field, std::string_view text) {
  return Action(Action::Kind::kTypeAtCaret, text).on(field);
}

std::string Driver::pick(Control& field, std::string_view value) {
  return Action(Action::Kind::kPick, value).on(field);
}

std::string Driver::row(Control& browser, std::size_t index) {
  return Action(Action::Kind::kRow, {}, index).on(browser);
}

std::string Driver::command(Control& picker, std::string_view command,
                            std::optional<std::string> entry) {
  return Action(Action::Kind::kCommand, command, 0, std::move(entry)).on(picker);
}

std::string Driver::resize(Window& window, Size drawing_area) {
  return window.user_resize(drawing_area);
}

std::string Driver::close(Window& window) { return window.user_close(); }

void Driver::later(std::function<void(Driver&)> action) {
  // The step keeps a pointer to this driver, whose own backend holds the queue. Any refusal text
  // is seen only by the action itself.
  backend_.steps.push_back([this, action = std::move(action)] { action(*this); });
}

void Driver::answer(std::initializer_list<bool> answers) {
  // Added behind answers not yet used, so repeated calls keep their order.
  backend_.answers.insert(backend_.answers.end(), answers.begin(), answers.end());
}

}  // namespace tlumacz::ui
