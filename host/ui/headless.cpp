// The headless backend (input from a queue of steps, messages recorded) and
// the driver that performs a person's input in code.
#include "host/ui/headless.hpp"

#include "host/ui/input.hpp"
#include "host/ui/notices.hpp"

namespace tlumacz::ui {

void HeadlessBackend::run_until(const std::function<bool()>& done) {
  Screen& screen = Screen::instance();
  while (!done()) {
    if (steps.empty() && feed && feed()) continue;
    if (steps.empty()) {
      // No more input: the person leaves, closing the window on top.
      Window* top = screen.focused_window();
      if (!top) return;
      const Ref<Window> window(top);
      top->user_close();
      if (window) window->destroy();
      continue;
    }
    std::function<void()> step = std::move(steps.front());
    steps.pop_front();
    screen.dispatch([&step] { step(); });
  }
}

void HeadlessBackend::failure(std::string_view message) {
  shown_.push_back({ShownMessage::Kind::kFailure, "", std::string(message), false});
  Screen::instance().touch();
}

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
  shown_.clear();
  return taken;
}

Driver::Driver() : previous_(Screen::instance().selected_backend()) {
  Screen::instance().set_backend(&backend_);
}

Driver::~Driver() {
  Screen::instance().close_all();
  Screen::instance().set_backend(previous_);
}

Window* Driver::top() const { return Screen::instance().focused_window(); }

namespace {

std::string caption_of(const Control& control) {
  if (auto* label = dynamic_cast<const Napis*>(&control)) return label->caption();
  if (auto* button = dynamic_cast<const PrzyciskZIkona*>(&control)) return button->caption();
  return {};
}

}  // namespace

Control* Driver::find(std::string_view kind, std::string_view caption, int n,
                      Window* window) const {
  if (!window) window = top();
  if (!window) return nullptr;
  for (const auto& control : window->controls()) {
    if (!kind.empty() && control->kind() != kind && control->class_name() != kind) continue;
    if (!caption.empty() && caption_of(*control) != caption) continue;
    if (--n == 0) return control.get();
  }
  return nullptr;
}

std::string Driver::press(Control& button) {
  std::string why = detail::refusal(button);
  if (!why.empty()) return why;
  if (auto* push = dynamic_cast<PrzyciskZIkona*>(&button)) {
    push->press();
    return {};
  }
  if (auto* info = dynamic_cast<PrzyciskInfo*>(&button)) {
    info->press();
    return {};
  }
  return "the control " + std::to_string(button.id()) + " is not a button";
}

std::string Driver::key(int key_code) {
  Window* window = top();
  if (!window) return "no window is open";
  return window->user_key(key_code);
}

std::string Driver::type(Control& field, std::string_view text) {
  if (auto* browser = dynamic_cast<Przegladarka*>(&field)) {
    std::string why = detail::refusal(field);
    if (!why.empty()) return why;
    return browser->typeAhead(text) ? std::string() : "no row begins with \"" + std::string(text) + "\"";
  }
  auto* text_field = dynamic_cast<PoleTekstowe*>(&field);
  if (!text_field) return "the control " + std::to_string(field.id()) + " is not a text field";
  std::string why = detail::refusal(field);
  if (!why.empty()) return why;
  text_field->type(text);
  return {};
}

std::string Driver::pick(Control& field, std::string_view value) {
  std::string why = detail::refusal(field);
  if (!why.empty()) return why;
  bool picked = false;
  if (auto* picker = dynamic_cast<PolePrzegladarki*>(&field)) {
    picked = picker->pick(value);
  } else if (auto* list = dynamic_cast<PoleZwijane*>(&field)) {
    picked = list->pick(value);
  } else {
    return "the control " + std::to_string(field.id()) + " has no entries to pick";
  }
  return picked ? std::string() : "no entry \"" + std::string(value) + "\"";
}

std::string Driver::row(Control& browser, std::size_t index) {
  auto* rows = dynamic_cast<Przegladarka*>(&browser);
  if (!rows) return "the control " + std::to_string(browser.id()) + " is not a browser";
  std::string why = detail::refusal(browser);
  if (!why.empty()) return why;
  if (index < 1 || index > rows->aArray.size()) return "no row " + std::to_string(index);
  rows->pick(index);
  return {};
}

std::string Driver::command(Control& picker, std::string_view command,
                            std::optional<std::string> entry) {
  auto* field = dynamic_cast<PolePrzegladarki*>(&picker);
  if (!field) return "the control " + std::to_string(picker.id()) + " is not a picker field";
  std::string why = detail::refusal(picker);
  if (!why.empty()) return why;
  if (command == "new") {
    return field->command_new() ? std::string() : "the picker offers no command for a new entry";
  }
  if (command == "delete") {
    if (!field->bUsun) return "the picker offers no command for deleting an entry";
    return field->command_delete(std::move(entry)) ? std::string() : "no such entry to delete";
  }
  return "no command \"" + std::string(command) + "\" (new, delete)";
}

std::string Driver::resize(Window& window, Size drawing_area) {
  return window.user_resize(drawing_area);
}

std::string Driver::close(Window& window) { return window.user_close(); }

void Driver::later(std::function<void(Driver&)> action) {
  backend_.steps.push_back([this, action = std::move(action)] { action(*this); });
}

void Driver::answer(std::initializer_list<bool> answers) {
  backend_.answers.insert(backend_.answers.end(), answers.begin(), answers.end());
}

}  // namespace tlumacz::ui
