// The core library's controls: labels, frames, button rows, buttons, info
// buttons, text fields, read-only texts of several lines, drop-down lists,
// the browser and the picker field.
//
// Every class is made through its class object (class_of<T>().new_(...),
// see screen.hpp), whose new_ runs the class's initialiser with the creator's
// arguments: init, or Init for the picker field and the classes derived from
// it. Operations marked "as the user" are a person's input: they are refused
// while a modal window blocks this one or when the control is disabled, and
// they run the control's callbacks. Operations in code never run callbacks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/module_visible.hpp"
#include "host/ui/control.hpp"

namespace tlumacz::ui {

class OknoModalne;

// A label.
class TLUMACZ_MODULE_VISIBLE Napis : public Control {
 public:
  static constexpr std::string_view kClassName = "Napis";
  static void initClass() {}
  std::string_view kind() const override { return "Napis"; }
  void accept(ControlVisitor& visitor) override { visitor.visit(*this); }
  void init(Control& parent, std::optional<Point> position, std::string_view text);
  const std::string& caption() const override { return caption_; }
  // Shows another text.
  void setCaption(std::string_view text);

 private:
  std::string caption_;
};

// A frame that holds controls.
class TLUMACZ_MODULE_VISIBLE Ramka : public Control {
 public:
  static constexpr std::string_view kClassName = "Ramka";
  static void initClass() {}
  std::string_view kind() const override { return "Ramka"; }
  void accept(ControlVisitor& visitor) override { visitor.visit(*this); }
  void init(Control& parent, std::optional<Point> position, std::optional<Size> size);
};

// A push button with a caption and a picture number.
class TLUMACZ_MODULE_VISIBLE PrzyciskZIkona : public Control {
 public:
  static constexpr std::string_view kClassName = "PrzyciskZIkona";
  static void initClass() {}
  std::string_view kind() const override { return "PrzyciskZIkona"; }
  void accept(ControlVisitor& visitor) override { visitor.visit(*this); }
  bool focusable() const override { return true; }
  void init(Control& parent, std::optional<Point> position, std::optional<Size> size,
            std::string_view caption, int picture);

  // Run when the button is pressed.
  Callback activate;
  // The hint: a help topic number or a text. (Control::help is the same value.)
  Value& helpLink = help;

  // The key (65536 + virtual-key code) that presses the button while its
  // window has the focus; 0 for none.
  void ustawSkrotKlawiszowy(int key_code);
  void skrotKlawiszowy(int key_code) { ustawSkrotKlawiszowy(key_code); }
  int shortcut() const override { return shortcut_; }
  // Enables or disables the button (a disabled one takes no input).
  void enable(bool on) { set_enabled(on); }
  void SetSize(Size size, bool redraw = true) { setSize(size, redraw); }
  void SetPos(Point position, bool redraw = true) { setPos(position, redraw); }

  const std::string& caption() const override { return caption_; }
  int picture() const { return picture_; }

  // As the user: a click on the button: it takes the focus and runs activate.
  bool press();
  // Enter and Space press the focused button.
  bool keyPressed(int key_code) override;

 private:
  friend class Window;
  // Runs activate as one event (the focused field's typing is kept first).
  void run_action();
  void run_shortcut() override { run_action(); }
  std::string caption_;
  int picture_ = 0;
  int shortcut_ = 0;
};

// A row of buttons, laid out by the base layout (Plan) or by rozmiesc().
class TLUMACZ_MODULE_VISIBLE RamkaPrzyciskow : public Control {
 public:
  static constexpr std::string_view kClassName = "RamkaPrzyciskow";
  static void initClass() {}
  std::string_view kind() const override { return "RamkaPrzyciskow"; }
  void accept(ControlVisitor& visitor) override { visitor.visit(*this); }
  void init(Control& parent);
  // Adds a button at the end of the row; returns it (owned by the window).
  PrzyciskZIkona* dodaj(std::string_view caption, int picture, const Value& help_number,
                        Callback action);
  // Places the buttons side by side, in the order added, within the frame.
  void rozmiesc();
  const std::vector<PrzyciskZIkona*>& buttons() const { return buttons_; }

 private:
  std::vector<PrzyciskZIkona*> buttons_;
};

// A one-line text field. Its stored value and its edit buffer (what is typed
// now) are apart until the value is set again.
class TLUMACZ_MODULE_VISIBLE PoleTekstowe : public Control {
 public:
  static constexpr std::string_view kClassName = "PoleTekstowe";
  static void initClass() {}
  std::string_view kind() const override { return "PoleTekstowe"; }
  void accept(ControlVisitor& visitor) override { visitor.visit(*this); }
  bool focusable() const override { return enabled(); }
  void init(Control& parent, std::optional<Point> position, std::optional<Size> size,
            const Value& length);
  PoleTekstowe* create(const Value& help_number = {});
  // Marks the field required; returns it.
  PoleTekstowe* wymagane();
  // Makes the field read-only (it still shows its value).
  void disable();
  bool required() const { return required_; }

  // Sets the stored value and the edit buffer.
  void setData(std::string_view text);
  void ustawDana(std::string_view text) { setData(text); }
  // The stored value: the last value set, or what the user typed when the
  // field was last left or its window confirmed.
  std::string getData() const;
  std::string pobierzDana() const { return getData(); }
  // The text in the field now.
  const std::string& editBuffer() const { return edit_buffer_; }

  // As the user: replaces the text in the field (which takes the focus),
  // the caret after it, then runs edited.
  void type(std::string_view text);
  // As the user: types text where typing goes, replacing the selection (or
  // at the caret), the caret after it, then runs edited.
  void typeAtCaret(std::string_view text);
  // Run after the user changed the text in the field.
  Callback edited;

  // Where typing goes: the part of the edit buffer from start to end, in
  // characters from its start (start == end: none selected), with the
  // caret at end. Setting the text in code keeps it, cut to the new text.
  struct Selection {
    std::size_t start = 0;
    std::size_t end = 0;
    bool operator==(const Selection&) const = default;
  };
  const Selection& selection() const { return selection_; }
  // As the user: selects from start to end (each cut to the text; start
  // may lie after end), as a person does with the mouse or Shift and the
  // arrows; false when the field cannot take input now.
  bool select(std::size_t start, std::size_t end);
  // Selects the whole text, the caret at its end, in code (as a dialog
  // that opens on a filled field does), so that typing replaces it.
  void selectAll();
  // Left, Right, Home and End move the caret (with Shift they extend the
  // selection from where it began), as they do on screen.
  bool keyPressed(int key_code) override;
  // The first character shown where the text is wider than the field.
  std::size_t scroll() const { return scroll_; }
  // As the user: scrolls the text so that character first shows first.
  void scrollTo(std::size_t first);

 private:
  friend class Window;
  // Keeps what was typed as the stored value.
  void commit() { value_ = edit_buffer_; }
  // Cuts the selection and the scroll position to the edit buffer.
  void keep_in_text();
  std::string value_;
  std::string edit_buffer_;
  Selection selection_;
  std::size_t scroll_ = 0;
  bool required_ = false;
};

// A read-only text of several lines: wrapped at word boundaries at the
// field's width, and scrolled where it is longer than the field holds. A
// person can put the focus in it (to scroll it, or to select and copy), but
// not change the text.
class TLUMACZ_MODULE_VISIBLE PoleWielowierszowe : public Control {
 public:
  static constexpr std::string_view kClassName = "PoleWielowierszowe";
  static void initClass() {}
  std::string_view kind() const override { return "PoleWielowierszowe"; }
  void accept(ControlVisitor& visitor) override { visitor.visit(*this); }
  bool focusable() const override { return true; }
  void init(Control& parent, std::optional<Point> position, std::optional<Size> size);
  // Shows another text (host text; a carriage return or line feed begins a
  // new line).
  void setText(std::string_view text);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// A drop-down list.
class TLUMACZ_MODULE_VISIBLE PoleZwijane : public Control {
 public:
  static constexpr std::string_view kClassName = "PoleZwijane";
  static void initClass() {}
  std::string_view kind() const override { return "PoleZwijane"; }
  void accept(ControlVisitor& visitor) override { visitor.visit(*this); }
  bool focusable() const override { return true; }
  void init(Control& parent, std::optional<Point> position, std::optional<Size> size);
  PoleZwijane* create();
  // Appends an entry.
  void addItem(std::string_view text);
  // Makes text the content; a text that is not an entry is shown all the same.
  void ustawZawartosc(std::string_view text);
  // The content: the chosen entry (or the text set with ustawZawartosc).
  const std::string& pobierzZawartosc() const { return content_; }
  const std::vector<std::string>& items() const { return items_; }

  // Run after the user picks an entry.
  Callback itemSelected;
  // As the user: picks the entry; false when there is no such entry.
  bool pick(std::string_view entry);

 private:
  std::vector<std::string> items_;
  std::string content_;
};

// A button beside a field that shows a text when pressed. Its parent is the field.
class TLUMACZ_MODULE_VISIBLE PrzyciskInfo : public Control {
 public:
  static constexpr std::string_view kClassName = "PrzyciskInfo";
  static void initClass() {}
  std::string_view kind() const override { return "PrzyciskInfo"; }
  void accept(ControlVisitor& visitor) override { visitor.visit(*this); }
  bool focusable() const override { return true; }
  void init(Control& field, std::string_view text);
  const std::string& text() const { return text_; }
  // As the user: shows the text (as a notice of the message sink).
  void press();

 private:
  std::string text_;
};

// A browser: shows the rows of aArray in the columns added with addColumn.
class TLUMACZ_MODULE_VISIBLE Przegladarka : public Control {
 public:
  static constexpr std::string_view kClassName = "Przegladarka";
  static void initClass() {}
  std::string_view kind() const override { return "Przegladarka"; }
  void accept(ControlVisitor& visitor) override { visitor.visit(*this); }
  bool focusable() const override { return true; }
  void init(Control& parent, std::optional<Point> position,
            std::optional<Size> size = std::nullopt);

  struct Column {
    Callback value;       // the cell of the current row wiersz
    double width = 0;
    std::string heading;  // a carriage return splits it into two lines
    int number = 0;
    std::string type;     // "C"
  };

  // Rows shown per record (kept as given).
  double nWiersze = 1;
  // The rows: each an array of texts.
  host::Array aArray;
  // The current row (an element of aArray), or nothing when there are no rows.
  Value wiersz;
  // Run when the user picks a row (a double click, Enter, or a script's row).
  Callback itemSelected;
  // Run after a row was made current, by the user or in code (select,
  // setCurrentRow), so that what shows the current row can follow it.
  Callback currentRowChanged;
  // Run by refreshAll first, where the rows come from elsewhere (a picker's
  // list reads them from its table).
  Callback fill;

  void addColumn(Callback value, double width, std::string_view heading, const Value& = {},
                 const Value& = {}, int number = 0, std::string_view type = "C");
  Przegladarka* create();
  // Shows aArray anew; the current row stays in range.
  void refreshAll();

  const std::vector<Column>& columns() const { return columns_; }
  // The cells as shown: one text per column for each row (the value
  // callbacks run with each row as wiersz in turn; wiersz is put back).
  std::vector<std::vector<std::string>> cells();
  // 1-based; 0 when there are no rows.
  std::size_t current_row() const { return current_row_; }
  // Element n (1-based) of wiersz as a text; "" when there is none.
  std::string element(std::size_t n) const;

  // Makes row index (1-based, clamped to the rows) current, in code:
  // itemSelected does not run (currentRowChanged does).
  void setCurrentRow(std::size_t index);

  // As the user: moves to row index (1-based), without picking it.
  bool select(std::size_t index);
  // Up, Down, Home, End, PageUp, PageDown (ten rows) move the current row;
  // Enter picks it.
  bool keyPressed(int key_code) override;
  // As the user: typing text moves to the next row whose first column
  // begins with it, without regard to case or accents, after the current
  // row for one character (so typing it again goes on), from the current
  // row for a longer text (which the person is still typing); rows wrap
  // round. False, moving nothing, when no row begins with it.
  bool typeAhead(std::string_view text);
  // As the user: one character typed into the browser (host text; a space
  // too). The characters typed within a second of each other are gathered
  // and their type-ahead moves the current row; where no row begins with
  // them, the type-ahead of this character alone. False, moving nothing,
  // when neither finds a row.
  bool typeCharacter(std::string_view character);
  // What typeCharacter has gathered so far.
  const std::string& typed() const { return typed_; }
  // As the user: picks row index (1-based): selects it and runs itemSelected.
  bool pick(std::size_t index);

 private:
  friend class PolePrzegladarki;
  // Makes row index (1-based, in range) current, in code.
  void set_row(std::size_t index);
  std::vector<Column> columns_;
  std::size_t current_row_ = 0;
  std::string typed_;
  double typed_at_ = -10;  // Screen::seconds() of the last character
};

// A field whose value is picked from the records of a table (Plik): the
// list shows the fields Pola with headings Opis and widths Dlugosc; the value
// is the field at PozycjaPowrotu (1-based) of the record picked. Before it
// shows the list it makes its table current and has the table filled afresh
// (host/records.hpp).
//
// The list is a modal window (an OknoModalne titled with the first heading,
// 410 by 320) that holds the field's browser Przegladarka over the records
// and the buttons "Wybierz", "Nowy" (when bNowy is set), "Usuń" (when bUsun
// is set; enabled while a row is current) and "Anuluj". It opens on the
// field's value. Each button works on the browser's current row, as do a
// double click and Enter in the browser; Escape and the close box close the
// list and leave the value as it was. Up, Down, Home, End, PageUp and
// PageDown move in the browser wherever the focus is in the list.
class TLUMACZ_MODULE_VISIBLE PolePrzegladarki : public Control {
 public:
  static constexpr std::string_view kClassName = "PolePrzegladarki";
  static void initClass() {}
  std::string_view kind() const override { return "PolePrzegladarki"; }
  void accept(ControlVisitor& visitor) override { visitor.visit(*this); }
  bool focusable() const override { return true; }
  // The initialiser; derived fields replace it and call it first.
  PolePrzegladarki* Init(Control& parent, std::optional<Point> position, std::optional<Size> size);

  std::string Plik;
  std::vector<std::string> Pola;
  std::vector<std::string> Opis;
  std::vector<double> Dlugosc;
  host::Array Rekord;
  int PozycjaPowrotu = 1;
  // Run by the list's "Nowy", with the table current.
  Callback bNowy;
  // Run by the list's "Usuń", with the record of the current row current.
  Callback bUsun;
  // The list's browser while the list is open, else null.
  ui::Przegladarka* Przegladarka = nullptr;
  // Run after the user picks an entry.
  Callback itemSelected;

  PolePrzegladarki* create(const Value& help_number = {});
  // Takes the value of the first record of the table (after filling it);
  // empty when the table has none.
  void ustawPierwszy();
  void ustawDana(std::string_view value);
  const std::string& pobierzDana() const { return value_; }

  // As the user: opens the list (a click on the field; Enter, Down or Space
  // in it): makes the table current, has it filled afresh, and shows its
  // records. Returns the entries (the field at PozycjaPowrotu of each
  // record, in table order); none when the list cannot open.
  std::vector<std::string> open_list();
  bool keyPressed(int key_code) override;
  // The list window while it is open, else null.
  OknoModalne* list_window() const;

  // The list's buttons, on the browser's current row; false where there is
  // no list, no current row or no such command.
  // "Wybierz": makes the row's record current, closes the list, sets the
  // value and runs itemSelected.
  bool choose_current();
  // "Nowy": runs bNowy with the table current (the list stays open).
  bool new_entry();
  // "Usuń": runs bUsun with the row's record current, then fills the list
  // afresh.
  bool delete_current();
  // "Anuluj": closes the list; the value stays.
  void close_list();

  // A script's forms of the list, each on the entry given by its value:
  // they open the list (so the table is filled afresh) where it is not open,
  // make the entry's row current and press the button; a list they opened
  // is closed again, as a person would close it.
  // As the user: picks the first entry with that value (false when there
  // is none).
  bool pick(std::string_view entry);
  // As the user: "Nowy" (false when bNowy is not set).
  bool command_new();
  // As the user: "Usuń" on the entry (the first record with that value; by
  // default the field's value); false when bUsun is not set or there is no
  // such entry.
  bool command_delete(std::optional<std::string> entry = std::nullopt);

  // The entries of the list (the field at PozycjaPowrotu of each record of
  // the table as it stands, not filled afresh).
  std::vector<std::string> entries() const;
  // Fills the open list's browser from the table afresh, in code.
  void reload_list();

 private:
  // Makes the list window with its browser and buttons (not yet shown).
  void make_list();
  // The row of the first entry with that value (1-based), or 0.
  std::size_t row_of(std::string_view entry) const;
  std::string value_;
  Ref<OknoModalne> list_;
  Ref<PrzyciskZIkona> delete_button_;
};

}  // namespace tlumacz::ui
