// Message dialogs: an icon, the text (wrapped, scrolled when long) and a row
// of buttons, run in a nested toolkit loop until a button or the close box
// answers.
#include "host/ui/fltk/dialogs.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/ui/fltk/edge.hpp"

namespace tlumacz::ui::fltk {
namespace {

constexpr int kTextWidth = 380;
constexpr int kMaxTextHeight = 360;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 25;
constexpr int kMargin = 10;
constexpr int kIcon = 40;

struct Choice {
  const char* caption;
  bool is_default;  // Enter
};

class MessageDialog {
 public:
  // Builds the dialog; answer() runs it.
  MessageDialog(const char* title, const char* icon, std::string_view host_text,
                const std::vector<Choice>& choices, const char* check = nullptr)
      : text_(utf8_of(host_text, true)) {
    fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
    int tw = kTextWidth, th = 0;
    fl_measure(text_.c_str(), tw, th, 0);
    tw = std::max(tw, 200);
    const bool scrolled = th > kMaxTextHeight;
    const int text_height = std::min(th, kMaxTextHeight) + (scrolled ? 20 : 0);
    const int body = std::max(kIcon, text_height);
    // A little more than the text takes: the box keeps a margin inside.
    const int width = kMargin * 3 + kIcon + std::min(std::max(tw, kTextWidth / 2), kTextWidth) + 12;
    const int check_height = check ? 25 : 0;
    const int height = kMargin * 3 + body + check_height + kButtonHeight;
    window_ = std::make_unique<Fl_Double_Window>(width, height);
    window_->copy_label(title);
    auto* icon_box = new Fl_Box(kMargin, kMargin, kIcon, kIcon, icon);
    icon_box->box(FL_OVAL_BOX);
    icon_box->color(FL_WHITE);
    icon_box->labelfont(FL_TIMES_BOLD);
    icon_box->labelsize(28);
    icon_box->labelcolor(FL_BLUE);
    const int tx = kMargin * 2 + kIcon;
    if (scrolled) {
      buffer_ = std::make_unique<Fl_Text_Buffer>();
      buffer_->text(text_.c_str());
      auto* display = new Fl_Text_Display(tx, kMargin, width - tx - kMargin, text_height);
      display->buffer(buffer_.get());
      display->wrap_mode(Fl_Text_Display::WRAP_AT_BOUNDS, 0);
    } else {
      auto* box = new Fl_Box(tx, kMargin, width - tx - kMargin, body);
      box->label(text_.c_str());  // text_ outlives the box
      box->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
    }
    if (check) {
      check_ = new Fl_Check_Button(tx, kMargin * 2 + body, width - tx - kMargin, check_height, check);
    }
    const int count = static_cast<int>(choices.size());
    int x = width - kMargin - count * kButtonWidth - (count - 1) * kMargin;
    const int y = height - kMargin - kButtonHeight;
    for (int i = 0; i < count; ++i) {
      const Choice& choice = choices[static_cast<std::size_t>(i)];
      Fl_Button* button = choice.is_default
                              ? new Fl_Return_Button(x, y, kButtonWidth, kButtonHeight, choice.caption)
                              : new Fl_Button(x, y, kButtonWidth, kButtonHeight, choice.caption);
      button->callback(
          [](Fl_Widget* w, void* data) {
            auto* dialog = static_cast<MessageDialog*>(data);
            const auto& buttons = dialog->buttons_;
            dialog->answer_ = static_cast<int>(std::find(buttons.begin(), buttons.end(), w) - buttons.begin());
            dialog->window_->hide();
          },
          this);
      buttons_.push_back(button);
      if (choice.is_default) default_ = button;
      x += kButtonWidth + kMargin;
    }
    window_->end();
    // The close box and Escape: no answer.
    window_->callback([](Fl_Widget* w, void*) { w->hide(); });
    window_->set_modal();
  }

  // Shows the dialog and waits for the answer: the index of the button, or
  // -1 for the close box and Escape.
  int answer() {
    window_->position(std::max(0, (Fl::w() - window_->w()) / 2), std::max(0, (Fl::h() - window_->h()) / 2));
    window_->show();
    if (default_) default_->take_focus();
    while (window_->shown()) Fl::wait();
    return answer_;
  }
  bool checked() const { return check_ && check_->value(); }

 private:
  std::string text_;
  // The buffer outlives the window whose text display shows it.
  std::unique_ptr<Fl_Text_Buffer> buffer_;
  std::unique_ptr<Fl_Double_Window> window_;
  std::vector<Fl_Widget*> buttons_;
  Fl_Check_Button* check_ = nullptr;
  Fl_Button* default_ = nullptr;
  int answer_ = -1;
};

}  // namespace

// The dialogs' captions are the toolkit's texts, so they are written in UTF-8.
void show_failure(std::string_view message) {
  MessageDialog dialog("Niepowodzenie", "!", message, {{"OK", true}});
  dialog.answer();
}

bool ask(std::string_view question) {
  MessageDialog dialog("Pytanie", "?", question, {{"Tak", true}, {"Nie", false}});
  return dialog.answer() == 0;
}

bool show_notice(std::string_view heading, std::string_view message) {
  const std::string title = heading.empty() ? std::string("Informacja") : utf8_of(heading);
  MessageDialog dialog(title.c_str(), "i", message, {{"OK", true}},
                       heading.empty() ? nullptr : "Nie pokazuj więcej tego powiadomienia");
  dialog.answer();
  return dialog.checked();
}

}  // namespace tlumacz::ui::fltk
