// The picker field: a value picked from the records of a table, through a
// list window that is filled afresh from the table each time it opens.
#include <utility>

#include "host/charset.hpp"
#include "host/records.hpp"
#include "host/ui/controls.hpp"
#include "host/ui/input.hpp"
#include "host/ui/keys.hpp"
#include "host/ui/screen.hpp"

namespace tlumacz::ui {
namespace {

// The list window's layout: the browser above a row of buttons.
constexpr Size kListWindow{410, 320};
constexpr Point kBrowserAt{0, 35};
constexpr Size kBrowserSize{400, 275};
constexpr Size kButtonSize{95, 25};
// Leaves a gap of 5 between buttons; with all four present the last ends at 395, within the
// browser's width of 400.
constexpr double kButtonStep = 100;
constexpr double kButtonsY = 3;

// The text of field name in record of table ("" when there is none).
std::string field_of(const host::Table& table, const host::Record& record, std::string_view name) {
  // Stops at the shorter of the two lists, so a field that the record lacks reads as "". Names are
  // compared without regard to ASCII case.
  for (std::size_t i = 0; i < table.field_names.size() && i < record.fields.size(); ++i) {
    if (host::ascii_lower(table.field_names[i]) == host::ascii_lower(name)) return record.fields[i];
  }
  return {};
}

bool moves_in_list(int key_code) {
  return key_code == key::kUp || key_code == key::kDown || key_code == key::kPageUp ||
         key_code == key::kPageDown || key_code == key::kHome || key_code == key::kEnd;
}

}  // namespace

PolePrzegladarki* PolePrzegladarki::Init(Control& parent, std::optional<Point> position,
                                         std::optional<Size> size) {
  attach(parent, position, size);
  return this;
}

PolePrzegladarki* PolePrzegladarki::create(const Value& help_number) {
  help = help_number;
  changed();
  return this;
}

OknoModalne* PolePrzegladarki::list_window() const { return list_.get(); }

// Gives one value per record, in table order and with nothing dropped, so that a browser row n
// matches values[n - 1]. The field shown is the one that PozycjaPowrotu counts from 1: 2 reads
// Pola[1], and anything below 1 counts as 1.
std::vector<std::string> PolePrzegladarki::entries() const {
  std::vector<std::string> values;
  const host::Table* table = host::Tables::process().table(Plik);
  if (!table) return values;
  const std::size_t at = static_cast<std::size_t>(PozycjaPowrotu < 1 ? 1 : PozycjaPowrotu);
  const std::string name = at <= Pola.size() ? Pola[at - 1] : std::string();
  for (const host::Record& record : table->records) values.push_back(field_of(*table, record, name));
  return values;
}

// Rows count from 1, and 0 means no match. Of several equal entries the first one wins.
std::size_t PolePrzegladarki::row_of(std::string_view entry) const {
  const std::vector<std::string> values = entries();
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i] == entry) return i + 1;
  }
  return 0;
}

// Builds the window, its browser and its buttons anew for each opening. The callbacks hold a Ref
// to the field and test it before use, because the field may be gone when they run.
void PolePrzegladarki::make_list() {
  OknoModalne* window = class_of<OknoModalne>().new_(kListWindow, Opis.empty() ? std::string() : Opis.front());
  window->create();
  window->openUnder = this;
  list_ = window;
  const Ref<PolePrzegladarki> self(this);
  // The browser belongs to the window, so the pointer to it is cleared with the window; other
  // methods test it for null.
  window->when_destroyed = [self] {
    if (self) self->Przegladarka = nullptr;
  };
  ui::Przegladarka* browser = class_of<ui::Przegladarka>().new_(*window->drawingArea, kBrowserAt, kBrowserSize);
  Przegladarka = browser;
  for (std::size_t i = 0; i < Pola.size(); ++i) {
    const std::size_t n = i + 1;
    // Where Dlugosc or Opis is shorter than Pola, the column gets the width 20 or the field's name
    // as its heading.
    browser->addColumn([browser, n] { return browser->element(n); }, i < Dlugosc.size() ? Dlugosc[i] : 20,
                       i < Opis.size() ? Opis[i] : Pola[i], {}, {}, static_cast<int>(n), "C");
  }
  browser->fill = [self] {
    if (self) self->reload_list();
  };
  browser->itemSelected = [self] {
    if (self) self->choose_current();
  };
  browser->currentRowChanged = [self] {
    if (self && self->delete_button_) self->delete_button_->enable(self->Przegladarka->current_row() > 0);
  };
  double x = 0;
  const auto button = [&](std::string_view caption, Callback action) {
    PrzyciskZIkona* made =
        class_of<PrzyciskZIkona>().new_(*window->drawingArea, Point{x, kButtonsY}, kButtonSize, caption, 0);
    made->activate = std::move(action);
    x += kButtonStep;
    return made;
  };
  window->defaultButton = button("Wybierz", [self] {
    if (self) self->choose_current();
  });
  if (bNowy) {
    button("Nowy", [self] {
      if (self) self->new_entry();
    });
  }
  if (bUsun) {
    delete_button_ = button(host::literal("Usuń"), [self] {
      if (self) self->delete_current();
    });
  }
  window->cancelButton = button("Anuluj", [self] {
    if (self) self->close_list();
  });
  // The arrows and their kin move in the browser wherever the focus is.
  window->keys = [self](int key_code) {
    ui::Przegladarka* list = self ? self->Przegladarka : nullptr;
    // With the focus already in the browser the key is not passed on from here, so that it is not
    // handed over twice.
    if (!list || !moves_in_list(key_code) || list->has_focus()) return false;
    list->setFocus();
    return list->keyPressed(key_code);
  };
}

// Runs when the list opens, as the browser's fill, and after bUsun has run. The table is refilled
// and selected even without a browser; the rows are then rebuilt from the fields in Pola.
void PolePrzegladarki::reload_list() {
  host::Tables& tables = host::Tables::process();
  tables.refill(Plik);
  tables.select(Plik);
  if (!Przegladarka) return;
  ui::Przegladarka& list = *Przegladarka;
  list.aArray.clear();
  if (const host::Table* table = tables.table(Plik)) {
    for (const host::Record& record : table->records) {
      host::Array row;
      for (const std::string& name : Pola) row.emplace_back(field_of(*table, record, name));
      list.aArray.emplace_back(std::move(row));
    }
  }
  // Shown anew without asking for the rows again (refreshAll runs fill).
  const Callback fill = std::exchange(list.fill, Callback());
  list.refreshAll();
  // Put back so that a later refreshAll reads the table again.
  list.fill = fill;
  if (delete_button_) delete_button_->enable(list.current_row() > 0);
}

// An empty result can mean an empty table or a field that cannot take input now, so callers here
// test list_ instead of the result.
std::vector<std::string> PolePrzegladarki::open_list() {
  if (list_) return entries();
  if (!detail::begin_input(*this)) return {};
  setFocus();
  make_list();
  reload_list();
  // The list opens on the field's value.
  if (const std::size_t row = row_of(value_)) Przegladarka->setCurrentRow(row);
  list_->show();
  return entries();
}

bool PolePrzegladarki::keyPressed(int key_code) {
  if (key_code != key::kEnter && key_code != key::kDown && key_code != key::kSpace) return false;
  open_list();
  return true;
}

// Needs an open list and a current row within the entries, else nothing changes. Row and values
// are read first, because closing the window clears Przegladarka; row 2 stores values[1]. The
// table is left on the chosen record, and itemSelected runs last, when the new value is in place.
bool PolePrzegladarki::choose_current() {
  const std::size_t row = Przegladarka ? Przegladarka->current_row() : 0;
  const std::vector<std::string> values = entries();
  if (!list_ || row == 0 || row > values.size()) return false;
  host::Tables& tables = host::Tables::process();
  tables.select(Plik);
  tables.go_to(row);
  value_ = values[row - 1];
  close_list();
  changed();
  // Copied, so the callback being run stays whole even if it replaces itemSelected or destroys the
  // field.
  const Callback selected = itemSelected;
  Screen::instance().dispatch(selected);
  return true;
}

bool PolePrzegladarki::new_entry() {
  if (!list_ || !bNowy) return false;
  host::Tables::process().select(Plik);
  const Callback action = bNowy;
  Screen::instance().dispatch(action);
  return true;
}

// Leaves the deletion itself to bUsun, which runs with the table selected and moved to the current
// row. The reload follows within the same dispatch, and only if the field still exists. True means
// that the action ran, not that a record went.
bool PolePrzegladarki::delete_current() {
  const std::size_t row = Przegladarka ? Przegladarka->current_row() : 0;
  if (!list_ || !bUsun || row == 0) return false;
  host::Tables& tables = host::Tables::process();
  tables.select(Plik);
  tables.go_to(row);
  const Callback action = bUsun;
  const Ref<PolePrzegladarki> self(this);
  Screen::instance().dispatch([action, self] {
    action();
    if (self) self->reload_list();
  });
  return true;
}

// Does nothing without a list. Inside another event, such as a click on the list's own button, the
// window is destroyed now but freed only when the outermost handling ends.
void PolePrzegladarki::close_list() {
  OknoModalne* list = list_.get();
  if (!list) return;
  Screen::instance().dispatch([list] { list->destroy(); });
}

// Takes the first record's value after a refill, or "" for an empty table. Unlike a choice from
// the list, this does not run itemSelected.
void PolePrzegladarki::ustawPierwszy() {
  host::Tables& tables = host::Tables::process();
  tables.refill(Plik);
  const std::vector<std::string> values = entries();
  value_ = values.empty() ? std::string() : values.front();
  changed();
}

// Stores the value as given, without looking it up in the table and without running itemSelected.
void PolePrzegladarki::ustawDana(std::string_view value) {
  value_ = std::string(value);
  changed();
}

// Chooses an entry by its text along the same path as a person: open the list, move to the row,
// choose. If the entry is unknown, a list opened here is closed again, while one that was already
// open stays.
bool PolePrzegladarki::pick(std::string_view entry) {
  const bool opened_here = !list_;
  open_list();
  if (!list_) return false;
  const std::size_t row = row_of(entry);
  if (row == 0) {
    if (opened_here) close_list();
    return false;
  }
  Przegladarka->setCurrentRow(row);
  return choose_current();
}

bool PolePrzegladarki::command_new() {
  if (!bNowy) return false;
  const bool opened_here = !list_;
  open_list();
  const bool done = new_entry();
  // If the action has already closed the list, close_list finds none and does nothing.
  if (opened_here) close_list();
  return done;
}

bool PolePrzegladarki::command_delete(std::optional<std::string> entry) {
  if (!bUsun) return false;
  const bool opened_here = !list_;
  open_list();
  // Without an entry the field's own value is looked up. Row 0 stands both for a list that did not
  // open and for an unknown entry, and then bUsun does not run.
  const std::size_t row = list_ ? row_of(entry.value_or(value_)) : 0;
  if (row > 0) Przegladarka->setCurrentRow(row);
  const bool done = row > 0 && delete_current();
  if (opened_here) close_list();
  return done;
}

}  // namespace tlumacz::ui
