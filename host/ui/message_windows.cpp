// Message windows: one modal dialog per message, sized for its text.
#include "host/ui/message_windows.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/charset.hpp"
#include "host/ui/notices.hpp"
#include "host/ui/screen.hpp"

namespace tlumacz::ui {
namespace {

// Turns each message into a short-lived modal dialog and blocks until that dialog is gone. The
// sink methods all go through ask, where a button records its number and destroys the window,
// which ends the nested EventLoop. Callers compare the returned number with one choice, so the 0
// left by the close box counts as none.
constexpr double kWidth = 380;
constexpr double kLineHeight = 16;
constexpr Size kButtonSize{100, 25};

struct Choice {
  std::string caption;
  int key = 0;  // 0: no shortcut
};

// Shows a modal dialog with the text and the buttons in a row; returns the
// number (from 1) of the button pressed, 0 for the close box.
int ask(std::string_view title, std::string_view text, const std::vector<Choice>& choices) {
  // A text with one line break counts as 2 lines, 32 high, in a window 102 high; an empty text
  // still gets one line.
  const auto lines = 1 + std::count_if(text.begin(), text.end(), [](char c) { return c == '\n'; });
  const double text_height = static_cast<double>(lines) * kLineHeight;
  OknoModalne* dialog =
      class_of<OknoModalne>().new_(Size{kWidth, text_height + 70}, title)->create();
  class_of<Napis>().new_(*dialog->drawingArea, Point{10, 45}, text);
  auto chosen = std::make_shared<int>(0);
  const Ref<OknoModalne> self(dialog);
  // Each button takes 100 and a gap of 10, with no gap after the last: two make 210, so in an area
  // 380 wide they start at 85 and 195.
  const double row = static_cast<double>(choices.size()) * 110 - 10;
  PrzyciskZIkona* first = nullptr;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    PrzyciskZIkona* button = class_of<PrzyciskZIkona>().new_(
        *dialog->drawingArea,
        Point{(dialog->drawingAreaCurrentSize().width - row) / 2 + static_cast<double>(i) * 110, 10},
        kButtonSize, choices[i].caption, 0);
    const int number = static_cast<int>(i + 1);
    button->activate = [self, chosen, number] {
      *chosen = number;
      if (self) self->destroy();
    };
    if (choices[i].key) button->ustawSkrotKlawiszowy(choices[i].key);
    if (!first) first = button;
  }
  dialog->show();
  if (first) first->setFocus();
  EventLoop(*dialog);
  return *chosen;
}

}  // namespace

void DialogMessages::failure(std::string_view message) {
  ask(host::literal("Niepowodzenie"), message, {{"OK", key::kEnter}});
}

bool DialogMessages::question(std::string_view question) {
  return ask(host::literal("Pytanie"), question,
             {{"Tak", key::kEnter}, {"Nie", key::kEscape}}) == 1;
}

void DialogMessages::notice(std::string_view heading, std::string_view message) {
  if (notice_hidden(heading)) return;
  std::vector<Choice> choices = {{"OK", key::kEnter}};
  // An empty heading gets no second button, since hide_notice ignores it; ask then cannot return
  // 2.
  if (!heading.empty()) choices.push_back({host::literal("Nie pokazuj więcej"), 0});
  if (ask(heading, message, choices) == 2) hide_notice(heading);
}

}  // namespace tlumacz::ui
