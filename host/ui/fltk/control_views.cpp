// The views of labels, frames, button rows, buttons, info buttons, text
// fields, read-only texts of several lines and drop-down lists, and the one
// place that picks a control's view.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>

#include "host/ui/fltk/browser_view.hpp"
#include "host/ui/fltk/picker_view.hpp"
#include "host/ui/fltk/views.hpp"
#include "host/ui/keys.hpp"
#include "host/utf8.hpp"

namespace tlumacz::ui::fltk {
namespace {

// Joins model controls to FLTK widgets in both directions. make_view chooses a view by the model's
// type, the view's constructor adds its widget to the window, and update copies the model's state
// and place into it. Widget callbacks pass a press, typed text or a chosen entry to the model and
// then sync the window's views, since one change can affect other controls. The small helpers
// compare before they write, so an update without changes leaves the widget alone.
constexpr int kLabelHeight = 20;
constexpr int kDropDownHeight = 22;
constexpr Size kDefaultButton{100, 25};
constexpr int kTextSize = 13;
const Fl_Color kRequiredColor = fl_rgb_color(255, 250, 215);

void place(Fl_Widget& widget, const PixelRect& r) {
  if (widget.x() != r.x || widget.y() != r.y || widget.w() != r.w || widget.h() != r.h) {
    widget.resize(r.x, r.y, r.w, r.h);
  }
}

void set_label(Fl_Widget& widget, const std::string& text) {
  // label() may be null and is tested before the comparison. copy_label gives the widget its own
  // copy, so the caller may pass a temporary string.
  if (!widget.label() || text != widget.label()) widget.copy_label(text.c_str());
}

void set_active(Fl_Widget& widget, bool active) {
  // active() reports the widget's own flag, not that of its parents, so this sets only the
  // widget's own state.
  if (active && !widget.active()) widget.activate();
  if (!active && widget.active()) widget.deactivate();
}

class LabelView final : public ControlViewOf<Napis> {
 public:
  LabelView(Napis& model, WindowView& window) : ControlViewOf(model), box_(new Fl_Box(0, 0, 0, 0)) {
    box_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    window.add(box_);
  }
  void show(Napis& label, const PixelRect& rect) override {
    set_label(*box_, label.size() ? fitted(label.caption(), rect) : label_text(label.caption()));
    PixelRect r = rect;
    // A sized label wraps its text from its top; an unsized one is one line.
    const Fl_Align align = label.size()
                               ? FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_WRAP | FL_ALIGN_CLIP
                               : FL_ALIGN_LEFT | FL_ALIGN_INSIDE;
    if (box_->align() != align) box_->align(align);
    if (!label.size()) {
      int w = 0, h = 0;
      fl_font(box_->labelfont(), box_->labelsize());
      fl_measure(box_->label(), w, h, 0);
      r.w = w + 4;
      r.y -= kLabelHeight;
      r.h = kLabelHeight;
    }
    place(*box_, r);
  }
  Fl_Widget* focus_widget() override { return nullptr; }
  Fl_Widget* widget() override { return box_; }

 private:
  // The lines that a sized label has room for, broken at blanks (the
  // toolkit draws a label inside a box 3 pixels in from each side). The
  // last line may lose the lower half of its descent, which few letters reach.
  std::string fitted(const std::string& caption, const PixelRect& rect) const {
    fl_font(box_->labelfont(), box_->labelsize());
    const int lines = fl_height() > 0 ? (rect.h + fl_descent() / 2) / fl_height() : 1;
    const auto width = [](const std::string& utf8) { return static_cast<int>(fl_width(utf8.c_str())); };
    return escaped_label(fit_lines(utf8_of(caption, true), rect.w - 6, lines, width));
  }
  Fl_Box* box_;
};

// A frame or a row of buttons: a box that holds others.
class FrameView final : public ControlViewOf<Control> {
 public:
  FrameView(Control& model, WindowView& window, Fl_Boxtype box)
      : ControlViewOf(model), box_(new Fl_Box(box, 0, 0, 0, 0, nullptr)) {
    window.add(box_);
  }
  void show(Control&, const PixelRect& rect) override { place(*box_, rect); }
  Fl_Widget* focus_widget() override { return nullptr; }
  Fl_Widget* widget() override { return box_; }

 private:
  Fl_Box* box_;
};

// A push button that does what the model's press does.
template <class T>
class PushView : public ControlViewOf<T> {
 public:
  Fl_Widget* focus_widget() override { return button_; }

 protected:
  PushView(T& model, WindowView& window) : ControlViewOf<T>(model), button_(new Fl_Button(0, 0, 0, 0)) {
    button_->callback(pressed, this);
    window.add(button_);
  }
  Fl_Button* button_;

 private:
  static void pressed(Fl_Widget*, void* data) {
    auto* view = static_cast<PushView*>(data);
    auto* window = static_cast<WindowView*>(view->button_->window());
    if (T* model = view->control()) model->press();
    if (window) window->views().sync();
  }
};

class ButtonView final : public PushView<PrzyciskZIkona> {
 public:
  ButtonView(PrzyciskZIkona& model, WindowView& window) : PushView(model, window) {}
  void show(PrzyciskZIkona& button, const PixelRect& rect) override {
    PixelRect r = rect;
    set_label(*button_, label_text(button.caption()));
    const std::string hint = button_hint(button);
    if (hint != hint_) {
      hint_ = hint;
      button_->copy_tooltip(hint_.empty() ? nullptr : hint_.c_str());
    }
    if (!button.size()) {
      r = to_pixels({}, kDefaultButton, 0);
      r.x = rect.x;
      r.y = rect.y - r.h;
    }
    set_active(*button_, button.enabled());
    place(*button_, r);
  }

 private:
  std::string hint_;
};

// The info button: an "i" beside the part of its field that a person sees.
class InfoButtonView final : public PushView<PrzyciskInfo> {
 public:
  InfoButtonView(PrzyciskInfo& model, WindowView& window) : PushView(model, window) {
    button_->label("i");
    button_->labelfont(FL_HELVETICA_BOLD_ITALIC);
  }
  void show(PrzyciskInfo& info, const PixelRect& rect) override {
    PixelRect r = rect;
    if (Fl_Widget* shown_field = field_widget(info)) {
      r = {shown_field->x() + shown_field->w() + 5, shown_field->y(), shown_field->h(), shown_field->h()};
    }
    set_active(*button_, info.enabled());
    place(*button_, r);
  }

 private:
  Fl_Widget* field_widget(const PrzyciskInfo& info) const {
    auto* window = static_cast<WindowView*>(button_->window());
    ControlView* view = window && info.parent() ? window->view_of(*info.parent()) : nullptr;
    return view ? view->widget() : nullptr;
  }
};

// Enter, Escape, Tab, Up and Down, which a text field leaves to its window
// (a dialog's buttons, moving the focus, the window's own keys).
bool left_to_the_window(int key) {
  switch (key) {
    case FL_Enter:
    case FL_KP_Enter:
    case FL_Escape:
    case FL_Tab:
    case FL_Up:
    case FL_Down:
      return true;
    default:
      return false;
  }
}

// A one-line text editor. The toolkit's own input field draws no more than
// about a thousand characters of a line; this one scrolls to any length.
// Enter, Escape, Tab, Up and Down are left to the window (a dialog's OK and
// Anuluj, moving the focus); a line break pasted in becomes a blank.
class LineEditor final : public Fl_Text_Editor {
 public:
  LineEditor() : Fl_Text_Editor(0, 0, 0, 0), text_(new Fl_Text_Buffer()) {
    buffer(text_);
    box(FL_DOWN_BOX);
    textsize(kTextSize);
    scrollbar_width(0);
    cursor_style(SIMPLE_CURSOR);
  }
  ~LineEditor() override {
    buffer(nullptr);
    delete text_;
  }
  // The text, and setting it without telling the model.
  std::string value() const {
    char* raw = text_->text();
    std::string out(raw ? raw : "");
    std::free(raw);
    return out;
  }
  void value(const std::string& text) {
    const int at = std::min(insert_position(), static_cast<int>(text.size()));
    text_->text(text.c_str());
    insert_position(at);
  }
  int handle(int event) override {
    if (event == FL_KEYBOARD && left_to_the_window(Fl::event_key())) return 0;
    const int taken = Fl_Text_Editor::handle(event);
    // What a person did to the text or the caret goes to the model.
    if (taken && after_input && (event == FL_KEYBOARD || event == FL_PUSH || event == FL_DRAG ||
                                 event == FL_RELEASE || event == FL_PASTE)) {
      after_input();
    }
    return taken;
  }
  Fl_Text_Buffer* text_buffer() const { return text_; }
  // The selection in bytes, the caret at end.
  std::pair<int, int> selection_bytes() const {
    int start = 0, end = 0;
    const int caret = insert_position();
    if (!text_->selection_position(&start, &end)) return {caret, caret};
    return caret == start ? std::pair{end, start} : std::pair{start, end};
  }
  void select_bytes(int start, int end) {
    if (start == end) {
      text_->unselect();
    } else {
      text_->select(std::min(start, end), std::max(start, end));
    }
    insert_position(end);
  }
  // The first character shown, where the text is scrolled to the left.
  std::size_t first_shown() const {
    const std::string text = value();
    fl_font(textfont(), textsize());
    std::size_t shown = 0;
    for (std::size_t at = 0; at < text.size(); ++shown) {
      host::utf8::next(text, at);
      if (fl_width(text.c_str(), static_cast<int>(at)) > mHorizOffset) break;
    }
    return shown;
  }
  std::function<void()> after_input;

 private:
  Fl_Text_Buffer* text_;
};

class InputView final : public ControlViewOf<PoleTekstowe> {
 public:
  InputView(PoleTekstowe& model, WindowView& window) : ControlViewOf(model), input_(new LineEditor()) {
    input_->text_buffer()->add_modify_callback(typed_in, this);
    input_->after_input = [this, &window] {
      report_selection();
      window.views().sync();
    };
    window.add(input_);
  }
  void show(PoleTekstowe& field, const PixelRect& rect) override {
    const std::string text = utf8_of(field.editBuffer());
    if (text != input_->value()) set(text);
    // The model's selection is given only where the model moved it.
    if (field.selection() != applied_) {
      applied_ = field.selection();
      input_->select_bytes(static_cast<int>(utf8_offset_of(text, applied_.start)),
                           static_cast<int>(utf8_offset_of(text, applied_.end)));
    }
    // A disabled field is greyed and read-only; a required one is tinted.
    set_active(*input_, field.enabled());
    const Fl_Color color = field.required() ? kRequiredColor : FL_BACKGROUND2_COLOR;
    if (input_->color() != color) input_->color(color);
    place(*input_, rect);
  }
  Fl_Widget* focus_widget() override { return input_; }

 private:
  void set(const std::string& text) {
    setting_ = true;
    input_->value(text);
    setting_ = false;
  }
  static void typed_in(int, int, int, int, const char*, void* data) {
    auto* view = static_cast<InputView*>(data);
    PoleTekstowe* field = view->control();
    if (!field || view->setting_) return;
    std::string text = view->input_->value();
    if (text.find('\n') != std::string::npos) {
      std::replace(text.begin(), text.end(), '\n', ' ');
      view->set(text);
    }
    if (std::optional<std::string> host_text = typed(text)) {
      field->type(*host_text);
    } else {
      // The host character set cannot hold what was typed: it is refused.
      fl_beep();
      view->set(utf8_of(field->editBuffer()));
    }
    // The caret moves after this callback; the event's end reports it.
    view->report_selection();
  }
  // Tells the model where the caret and the selection are now, and how far
  // the text is scrolled.
  void report_selection() {
    PoleTekstowe* field = control();
    if (!field) return;
    const std::string text = input_->value();
    const auto [start, end] = input_->selection_bytes();
    applied_ = {characters_before(text, static_cast<std::size_t>(start)),
                characters_before(text, static_cast<std::size_t>(end))};
    if (field->selection() != applied_) field->select(applied_.start, applied_.end);
    if (const std::size_t first = input_->first_shown(); first != field->scroll()) field->scrollTo(first);
  }
  LineEditor* input_;
  PoleTekstowe::Selection applied_;
  bool setting_ = false;
};

// A read-only text of several lines, wrapped at word boundaries, with a
// scroll bar where it is longer than the widget. Enter, Escape, Tab, Up and
// Down are left to the window (a dialog's buttons, the window's own keys).
class TextOfLines final : public Fl_Text_Display {
 public:
  TextOfLines() : Fl_Text_Display(0, 0, 0, 0), text_(new Fl_Text_Buffer()) {
    buffer(text_);
    box(FL_DOWN_BOX);
    textsize(kTextSize);
    wrap_mode(WRAP_AT_BOUNDS, 0);
  }
  ~TextOfLines() override {
    buffer(nullptr);
    delete text_;
  }
  int handle(int event) override {
    if (event == FL_KEYBOARD && left_to_the_window(Fl::event_key())) return 0;
    return Fl_Text_Display::handle(event);
  }
  Fl_Text_Buffer* text_buffer() const { return text_; }

 private:
  Fl_Text_Buffer* text_;
};

class TextOfLinesView final : public ControlViewOf<PoleWielowierszowe> {
 public:
  TextOfLinesView(PoleWielowierszowe& model, WindowView& window)
      : ControlViewOf(model), display_(new TextOfLines()) {
    window.add(display_);
  }
  void show(PoleWielowierszowe& field, const PixelRect& rect) override {
    const std::string text = utf8_of(field.text(), true);
    if (text != shown_) {
      shown_ = text;
      display_->text_buffer()->text(text.c_str());
    }
    set_active(*display_, field.enabled());
    place(*display_, rect);
  }
  Fl_Widget* focus_widget() override { return display_; }

 private:
  TextOfLines* display_;
  std::string shown_;
};

// A drop-down list: a menu button that shows the content (which need not be
// one of its entries) and opens its entries with a click, Space, Enter or Down.
class DropDownButton final : public Fl_Menu_Button {
 public:
  DropDownButton() : Fl_Menu_Button(0, 0, 0, 0) {
    box(FL_DOWN_BOX);
    color(FL_BACKGROUND2_COLOR);
    align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    labelsize(kTextSize);
    textsize(kTextSize);
  }
  int handle(int event) override {
    // Only these keys are taken over, and only while the button itself has the focus; the rest,
    // Space included, go to the base class.
    if (event == FL_KEYBOARD && Fl::focus() == this &&
        (Fl::event_key() == FL_Enter || Fl::event_key() == FL_Down || Fl::event_key() == FL_KP_Enter)) {
      popup();  // runs the callback when an entry is picked
      return 1;
    }
    return Fl_Menu_Button::handle(event);
  }
};

class DropDownView final : public ControlViewOf<PoleZwijane> {
 public:
  DropDownView(PoleZwijane& model, WindowView& window) : ControlViewOf(model), button_(new DropDownButton()) {
    button_->callback(chosen, this);
    window.add(button_);
  }
  void show(PoleZwijane& field, const PixelRect& rect) override {
    if (field.items() != items_) {
      items_ = field.items();
      button_->clear();
      for (const std::string& item : items_) button_->add(menu_text(item).c_str());
    }
    set_label(*button_, label_text(field.pobierzZawartosc()));
    set_active(*button_, field.enabled());
    // The model's height holds the opened list; a person sees its top line.
    PixelRect r = rect;
    r.h = std::min(r.h > 0 ? r.h : kDropDownHeight, kDropDownHeight);
    place(*button_, r);
  }
  Fl_Widget* focus_widget() override { return button_; }

 private:
  static void chosen(Fl_Widget*, void* data) {
    auto* view = static_cast<DropDownView*>(data);
    PoleZwijane* field = view->control();
    const int index = view->button_->value();
    if (!field || index < 0 || static_cast<std::size_t>(index) >= view->items_.size()) return;
    field->pick(view->items_[static_cast<std::size_t>(index)]);
    if (auto* window = static_cast<WindowView*>(view->button_->window())) window->views().sync();
  }
  DropDownButton* button_;
  std::vector<std::string> items_;
};

// Picks the view of each kind of control.
class ViewMaker final : public ControlVisitor {
 public:
  explicit ViewMaker(WindowView& window) : window_(window) {}
  std::unique_ptr<ControlView> made;

  void visit(DrawingArea&) override {}
  void visit(Napis& label) override { made = std::make_unique<LabelView>(label, window_); }
  void visit(Ramka& frame) override { made = std::make_unique<FrameView>(frame, window_, FL_ENGRAVED_FRAME); }
  void visit(RamkaPrzyciskow& row) override { made = std::make_unique<FrameView>(row, window_, FL_NO_BOX); }
  void visit(PrzyciskZIkona& button) override { made = std::make_unique<ButtonView>(button, window_); }
  void visit(PrzyciskInfo& info) override { made = std::make_unique<InfoButtonView>(info, window_); }
  void visit(PoleTekstowe& field) override { made = std::make_unique<InputView>(field, window_); }
  void visit(PoleWielowierszowe& text) override { made = std::make_unique<TextOfLinesView>(text, window_); }
  void visit(PoleZwijane& list) override { made = std::make_unique<DropDownView>(list, window_); }
  void visit(Przegladarka& browser) override { made = make_browser_view(browser, window_); }
  void visit(PolePrzegladarki& picker) override { made = make_picker_view(picker, window_); }

 private:
  WindowView& window_;
};

}  // namespace

std::unique_ptr<ControlView> make_view(Control& model, WindowView& window) {
  ViewMaker maker(window);
  model.accept(maker);
  return std::move(maker.made);
}

}  // namespace tlumacz::ui::fltk
