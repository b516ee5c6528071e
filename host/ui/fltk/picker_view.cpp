// The picker field: a read-only value and a button; a click on either (or
// Enter, Down or Space in the field) opens the model's list window, which
// the generic window and control views show.
#include "host/ui/fltk/picker_view.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Output.H>

#include <algorithm>

namespace tlumacz::ui::fltk {
namespace {

constexpr int kButtonWidth = 22;
constexpr int kTextSize = 13;

// Declared ahead because the value box and the list window both call back into the view, while the
// view creates both.
class PickerView;

// The field's value: a click or Enter, Down or Space opens the list.
class ValueBox final : public Fl_Output {
 public:
  ValueBox(PickerView& view) : Fl_Output(0, 0, 0, 0), view_(view) { textsize(kTextSize); }
  int handle(int event) override;

 private:
  PickerView& view_;
};

class PickerView final : public ControlViewOf<PolePrzegladarki> {
 public:
  PickerView(PolePrzegladarki& model, WindowView& window)
      : ControlViewOf(model), window_(window), value_(new ValueBox(*this)), button_(new Fl_Button(0, 0, 0, 0)) {
    button_->label("@-22>");
    button_->labelcolor(FL_DARK3);
    button_->callback([](Fl_Widget*, void* data) { static_cast<PickerView*>(data)->open_list(); }, this);
    button_->clear_visible_focus();
    window.add(value_);
    window.add(button_);
  }

  void show(PolePrzegladarki& field, const PixelRect& rect) override {
    const std::string text = utf8_of(field.pobierzDana());
    if (text != value_->value()) value_->value(text.c_str());
    const PixelRect value{rect.x, rect.y, std::max(0, rect.w - kButtonWidth), rect.h};
    if (value_->x() != value.x || value_->y() != value.y || value_->w() != value.w || value_->h() != value.h) {
      value_->resize(value.x, value.y, value.w, value.h);
      button_->resize(value.x + value.w, rect.y, kButtonWidth, rect.h);
    }
    if (field.enabled() != static_cast<bool>(value_->active())) {
      field.enabled() ? value_->activate() : value_->deactivate();
      field.enabled() ? button_->activate() : button_->deactivate();
    }
  }
  Fl_Widget* focus_widget() override { return value_; }

  void open_list() {
    if (PolePrzegladarki* field = control()) field->open_list();
    window_.views().sync();
  }

 private:
  WindowView& window_;
  ValueBox* value_;
  Fl_Button* button_;
};

int ValueBox::handle(int event) {
  if (event == FL_PUSH && active()) {
    take_focus();
    view_.open_list();
    return 1;
  }
  // Keys other than these go on to the base class, which handles them as for a read-only field.
  if (event == FL_KEYBOARD && Fl::focus() == this) {
    const int k = Fl::event_key();
    if (k == FL_Enter || k == FL_KP_Enter || k == FL_Down || k == ' ') {
      view_.open_list();
      return 1;
    }
  }
  return Fl_Output::handle(event);
}

}  // namespace

std::unique_ptr<ControlView> make_picker_view(PolePrzegladarki& model, WindowView& window) {
  return std::make_unique<PickerView>(model, window);
}

}  // namespace tlumacz::ui::fltk
