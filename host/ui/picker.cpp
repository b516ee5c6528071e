// The picker field: a value picked from the records of a table, through a
// list that is filled afresh from the table each time it opens.
#include "host/charset.hpp"
#include "host/records.hpp"
#include "host/ui/controls.hpp"
#include "host/ui/input.hpp"
#include "host/ui/screen.hpp"

namespace tlumacz::ui {
namespace {

// The text of field name in record of table ("" when there is none).
std::string field_of(const host::Table& table, const host::Record& record, std::string_view name) {
  for (std::size_t i = 0; i < table.field_names.size() && i < record.fields.size(); ++i) {
    if (host::ascii_lower(table.field_names[i]) == host::ascii_lower(name)) return record.fields[i];
  }
  return {};
}

}  // namespace

PolePrzegladarki* PolePrzegladarki::Init(Control& parent, std::optional<Point> position,
                                         std::optional<Size> size) {
  attach(parent, position, size);
  return this;
}

PolePrzegladarki* PolePrzegladarki::create(const Value& help_number) {
  help = help_number;
  if (!Przegladarka) Przegladarka = class_of<ui::Przegladarka>().new_(*this, std::nullopt);
  changed();
  return this;
}

std::vector<std::string> PolePrzegladarki::entries() const {
  std::vector<std::string> values;
  const host::Table* table = host::Tables::process().table(Plik);
  if (!table) return values;
  const std::size_t at = static_cast<std::size_t>(PozycjaPowrotu < 1 ? 1 : PozycjaPowrotu);
  const std::string name = at <= Pola.size() ? Pola[at - 1] : std::string();
  for (const host::Record& record : table->records) values.push_back(field_of(*table, record, name));
  return values;
}

void PolePrzegladarki::reload_list() {
  host::Tables& tables = host::Tables::process();
  tables.refill(Plik);
  tables.select(Plik);
  if (!Przegladarka) create(help);
  ui::Przegladarka& list = *Przegladarka;
  if (list.columns().empty()) {
    for (std::size_t i = 0; i < Pola.size(); ++i) {
      ui::Przegladarka* browser = Przegladarka;
      const std::size_t n = i + 1;
      list.addColumn([browser, n] { return browser->element(n); }, i < Dlugosc.size() ? Dlugosc[i] : 20,
                     i < Opis.size() ? Opis[i] : Pola[i], {}, {}, static_cast<int>(n), "C");
    }
  }
  list.aArray.clear();
  if (const host::Table* table = tables.table(Plik)) {
    for (const host::Record& record : table->records) {
      host::Array row;
      for (const std::string& name : Pola) row.emplace_back(field_of(*table, record, name));
      list.aArray.emplace_back(std::move(row));
    }
  }
  list.refreshAll();
}

std::vector<std::string> PolePrzegladarki::open_list() {
  if (!detail::begin_input(*this)) return {};
  setFocus();
  reload_list();
  return entries();
}

void PolePrzegladarki::ustawPierwszy() {
  host::Tables& tables = host::Tables::process();
  tables.refill(Plik);
  const std::vector<std::string> values = entries();
  value_ = values.empty() ? std::string() : values.front();
  changed();
}

void PolePrzegladarki::ustawDana(std::string_view value) {
  value_ = std::string(value);
  changed();
}

bool PolePrzegladarki::pick(std::string_view entry) {
  if (!detail::begin_input(*this)) return false;
  const std::vector<std::string> values = open_list();
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i] != entry) continue;
    host::Tables::process().go_to(i + 1);
    Przegladarka->set_row(i + 1);
    value_ = values[i];
    changed();
    const Callback selected = itemSelected;
    Screen::instance().dispatch(selected);
    return true;
  }
  return false;
}

bool PolePrzegladarki::command_new() {
  if (!bNowy || !detail::begin_input(*this)) return false;
  open_list();
  host::Tables::process().select(Plik);
  const Callback action = bNowy;
  Screen::instance().dispatch(action);
  return true;
}

bool PolePrzegladarki::command_delete(std::optional<std::string> entry) {
  if (!bUsun || !detail::begin_input(*this)) return false;
  const std::string chosen = entry.value_or(value_);
  const std::vector<std::string> values = open_list();
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i] != chosen) continue;
    host::Tables& tables = host::Tables::process();
    tables.select(Plik);
    tables.go_to(i + 1);
    Przegladarka->set_row(i + 1);
    const Callback action = bUsun;
    const Ref<PolePrzegladarki> self(this);
    Screen::instance().dispatch([action, self] {
      action();
      if (self) self->reload_list();
    });
    return true;
  }
  return false;
}

}  // namespace tlumacz::ui
