// The picker field: a read-only value and a button; the list window that the
// button (or Enter, Down or Space in the field) opens shows the records of
// the field's table in the field's list browser. A double click, Enter or
// "Wybierz" picks the entry; "Nowy" and "Usuń" run the field's commands;
// Escape, "Anuluj" or the close box leave the value as it was.
#include "host/ui/fltk/picker_view.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Return_Button.H>

#include <algorithm>

#include "host/ui/fltk/browser_view.hpp"

namespace tlumacz::ui::fltk {
namespace {

constexpr int kButtonWidth = 22;
constexpr int kListWidth = 410;
constexpr int kListHeight = 320;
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

// The list window is made anew for each opening and belongs to the view, which keeps it in list_
// and ends it in close_list. Its buttons and table callbacks go back through view_, so it must not
// outlive the view.
class ListWindow final : public Fl_Double_Window {
 public:
  ListWindow(PickerView& view, PolePrzegladarki& field, Przegladarka& list);
  void show_model();
  void take_focus_to_list() { table_->take_focus(); }
  int handle(int event) override;

 private:
  static void on_close(Fl_Widget*, void* data);
  void pick_current();
  void command(bool new_entry);
  std::string entry(std::size_t row) const;

  PickerView& view_;
  // Becomes null when the field is destroyed, so each use tests it first: the window can still get
  // an event after its field has gone.
  Ref<PolePrzegladarki> field_;
  BrowserTable* table_;
  // Stays null where the field has no delete command; show_model tests for that.
  Fl_Button* delete_ = nullptr;
};

class PickerView final : public ControlView {
 public:
  // Both widgets start with no size; the first update puts them in place.
  PickerView(PolePrzegladarki& model, WindowView& window)
      : ControlView(model), window_(window), value_(new ValueBox(*this)), button_(new Fl_Button(0, 0, 0, 0)) {
    // A toolkit symbol, not text: an arrow two sizes smaller, turned downward as 2 lies on a
    // number pad.
    button_->label("@-22>");
    button_->labelcolor(FL_DARK3);
    button_->callback([](Fl_Widget*, void* data) { static_cast<PickerView*>(data)->open_list(); }, this);
    // Keeps the button out of the Tab order, so the keyboard reaches the field only through its
    // value box.
    button_->clear_visible_focus();
    window.add(value_);
    window.add(button_);
  }
  // The list window holds a reference to this view, so it has to be closed before the view goes.
  ~PickerView() override { closing(); }

  // Brings the widgets in line with the model and touches only what differs, so a repeated call
  // costs no redraw. A rectangle 250 wide gives a value box of 228 and a button of 22; one
  // narrower than the button leaves the value box 0 wide.
  void update(Control& model, const PixelRect& rect) override {
    auto& field = static_cast<PolePrzegladarki&>(model);
    const std::string text = utf8_of(field.pobierzDana());
    if (text != value_->value()) value_->value(text.c_str());
    const PixelRect value{rect.x, rect.y, std::max(0, rect.w - kButtonWidth), rect.h};
    // The button's place follows from the value box's, so this one comparison serves both.
    if (value_->x() != value.x || value_->y() != value.y || value_->w() != value.w || value_->h() != value.h) {
      value_->resize(value.x, value.y, value.w, value.h);
      button_->resize(value.x + value.w, rect.y, kButtonWidth, rect.h);
    }
    if (model.enabled() != static_cast<bool>(value_->active())) {
      model.enabled() ? value_->activate() : value_->deactivate();
      model.enabled() ? button_->activate() : button_->deactivate();
    }
    if (list_) list_->show_model();
  }
  Fl_Widget* focus_widget() override { return value_; }
  void closing() override { close_list(); }

  // Does nothing while a list is already open. The field must make its browser first, since the
  // window is built on it; where it makes none, no window opens.
  void open_list() {
    auto* field = static_cast<PolePrzegladarki*>(model());
    if (!field || list_) return;
    field->open_list();
    if (!field->Przegladarka) return;
    // The list opens on the field's value.
    const std::vector<std::string> entries = field->entries();
    auto at = std::find(entries.begin(), entries.end(), field->pobierzDana());
    // Browser rows count from 1 and entries from 0, so a value found at index 1 selects row 2. A
    // value that is not among the entries leaves the selection alone.
    if (at != entries.end()) field->Przegladarka->select(static_cast<std::size_t>(at - entries.begin()) + 1);
    list_ = new ListWindow(*this, *field, *field->Przegladarka);
    list_->show_model();
    // The value box's position is relative to its window, so the window's own is added to place
    // the list just below the field on the screen.
    list_->position(window_.x() + value_->x(), window_.y() + value_->y() + value_->h());
    list_->show();
    list_->take_focus_to_list();
    sync();
  }
  // May run inside a callback of the list window itself, so the window is hidden at once and its
  // deletion left to the toolkit. Clearing list_ makes a second call harmless and lets the list
  // open again.
  void close_list() {
    if (!list_) return;
    list_->hide();
    Fl::delete_widget(list_);
    list_ = nullptr;
  }
  void sync() { window_.views().sync(); }

 private:
  WindowView& window_;
  ValueBox* value_;
  Fl_Button* button_;
  ListWindow* list_ = nullptr;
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

ListWindow::ListWindow(PickerView& view, PolePrzegladarki& field, Przegladarka& list)
    : Fl_Double_Window(kListWidth, kListHeight), view_(view), field_(&field) {
  const std::string title = field.Opis.empty() ? std::string() : utf8_of(field.Opis.front());
  copy_label(title.c_str());
  table_ = new BrowserTable(list);
  table_->resize(5, 5, kListWidth - 10, kListHeight - 45);
  // Selecting a row only moves the browser's current row; the value changes in pick_current alone.
  table_->on_select = [this](std::size_t row) {
    if (Przegladarka* browser = table_->model()) browser->select(row);
    view_.sync();
  };
  table_->on_pick = [this](std::size_t row) {
    if (Przegladarka* browser = table_->model()) browser->select(row);
    pick_current();
  };
  // Buttons are 95 wide with gaps of 5, at x 5, 105, 205 and 305 when all four are there. Without
  // "Nowy" or "Usuń" the later ones move left.
  int x = 5;
  auto button = [this, &x](const char* caption, Fl_Callback* callback, bool ret = false) {
    Fl_Button* b = ret ? new Fl_Return_Button(x, kListHeight - 33, 95, 25, caption)
                       : new Fl_Button(x, kListHeight - 33, 95, 25, caption);
    b->callback(callback, this);
    x += 100;
    return b;
  };
  button("Wybierz", [](Fl_Widget*, void* d) { static_cast<ListWindow*>(d)->pick_current(); }, true);
  if (field.bNowy) button("Nowy", [](Fl_Widget*, void* d) { static_cast<ListWindow*>(d)->command(true); });
  if (field.bUsun) {
    delete_ = button("Usuń", [](Fl_Widget*, void* d) { static_cast<ListWindow*>(d)->command(false); });
  }
  button("Anuluj", on_close);
  end();
  // Replaces the toolkit's default, which would only hide the window and leave list_ set, so the
  // list could not be opened again.
  callback(on_close, this);
  // Has to come before show(), where the toolkit takes the modal state into account.
  set_modal();
  resizable(table_);
}

// Rows count from 1: row 2 is entries[1]. Row 0, a row past the end or a destroyed field gives an
// empty string.
std::string ListWindow::entry(std::size_t row) const {
  PolePrzegladarki* field = field_.get();
  if (!field || row == 0) return {};
  const std::vector<std::string> entries = field->entries();
  return row <= entries.size() ? entries[row - 1] : std::string();
}

// Hands the table its own rectangle, so the contents are renewed while the size the person gave
// the window is kept.
void ListWindow::show_model() {
  table_->show_model({table_->x(), table_->y(), table_->w(), table_->h()});
  if (delete_) {
    const Przegladarka* list = table_->model();
    const bool any = list && list->current_row() > 0;
    any ? delete_->activate() : delete_->deactivate();
  }
}

void ListWindow::pick_current() {
  PolePrzegladarki* field = field_.get();
  const Przegladarka* list = table_->model();
  if (!field || !list || list->current_row() == 0) return;
  // The text is copied while the list is open; the field takes it after the list has closed, so
  // whatever pick sets off finds no list in the way.
  const std::string chosen = entry(list->current_row());
  view_.close_list();  // this window is freed later, not now
  field->pick(chosen);
  view_.sync();
}

// Adding needs no current row, deleting does. The list is not closed here; the sync shows it as
// the command left it.
void ListWindow::command(bool new_entry) {
  PolePrzegladarki* field = field_.get();
  if (!field) return;
  if (new_entry) {
    field->command_new();
  } else if (const Przegladarka* list = table_->model(); list && list->current_row() > 0) {
    field->command_delete(entry(list->current_row()));
  }
  view_.sync();
}

// Still uses the window after close_list, which works because the deletion is deferred.
void ListWindow::on_close(Fl_Widget*, void* data) {
  auto* list = static_cast<ListWindow*>(data);
  list->view_.close_list();
  list->view_.sync();
}

// The toolkit sends a key as FL_SHORTCUT once the focused widget has declined it. Escape is caught
// here, before the base class sees it.
int ListWindow::handle(int event) {
  if (event == FL_SHORTCUT && Fl::event_key() == FL_Escape) {
    on_close(this, this);
    return 1;
  }
  // The arrows and their kin move in the list wherever the focus is.
  if (event == FL_SHORTCUT && Fl::focus() != table_) {
    const int k = Fl::event_key();
    if (k == FL_Up || k == FL_Down || k == FL_Page_Up || k == FL_Page_Down || k == FL_Home || k == FL_End) {
      // Focus moves first, then the same key is replayed to the table as a keystroke, so one press
      // both enters the list and moves in it.
      table_->take_focus();
      return table_->handle(FL_KEYBOARD);
    }
  }
  return Fl_Double_Window::handle(event);
}

}  // namespace

std::unique_ptr<ControlView> make_picker_view(PolePrzegladarki& model, WindowView& window) {
  return std::make_unique<PickerView>(model, window);
}

}  // namespace tlumacz::ui::fltk
