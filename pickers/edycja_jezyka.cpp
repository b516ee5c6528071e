// EdycjaJezyka: the five operations that the edit window calls.
#include "pickers/edycja_jezyka.hpp"

#include <string>

#include "engine/txt_engine.hpp"
#include "host/charset.hpp"
#include "host/records.hpp"
#include "host/value.hpp"

namespace tlumacz::pickers {

EdycjaJezyka* EdycjaJezyka::init(std::string_view title, const Value& table, const Value& record,
                                 ui::Przegladarka* browser) {
  OknoEdycji::init(title, table, record, browser);
  return this;
}

EdycjaJezyka* EdycjaJezyka::TworzPola() {
  // Reserves the single slot that is assigned below; language_field relies on the text field being
  // in slot 0, which messages count as field 1.
  Pole = {nullptr};
  Rozmiar = {260, 100};
  Poruszanie = false;
  ui::class_of<ui::Napis>().new_(*drawingArea, ui::Point{10, 40}, host::literal("Język"));
  ui::PoleTekstowe* field = ui::class_of<ui::PoleTekstowe>().new_(
      *drawingArea, ui::Point{100, 40}, ui::Size{150, 20}, Value(20));
  Pole[0] = field->create(Value(1441))->wymagane();
  return this;
}

EdycjaJezyka* EdycjaJezyka::WypelnijPola() {
  select_workspace();
  // Skipping a new record keeps the field blank instead of showing the name of whichever record is
  // current.
  if (!host::is_empty(Rekord)) language_field()->ustawDana(host::Tables::process().field("JEZYK"));
  return this;
}

bool EdycjaJezyka::SaZmiany() {
  select_workspace();
  return host::Tables::process().field("JEZYK") != language_field()->pobierzDana();
}

bool EdycjaJezyka::PolaWypelnione() {
  select_workspace();
  // A name of spaces and tabs counts as empty too, so it is reported and the changes are not
  // accepted.
  if (!host::is_empty(language_field()->pobierzDana())) return true;
  NieprawidlowePole(host::literal("Pole języka nie zostało wypełnione"), 1);
  return false;
}

EdycjaJezyka* EdycjaJezyka::ZapiszZmiany() {
  select_workspace();
  // Kept untrimmed for both uses below: "  czeski " goes into the record with its spaces, while
  // the engine creates czeski.ini.
  const std::string language = language_field()->pobierzDana();
  if (host::RecLock()) {
    host::Tables::process().set_field("JEZYK", language);
    host::RecUnlock();
  }
  engine::TXTENGINE().addLanguage(language);
  return this;
}

void EdycjaJezyka::select_workspace() const {
  host::Tables& tables = host::Tables::process();
  // The current table is shared by the whole process and may have changed since the window opened,
  // so each operation that reads or writes JEZYK comes through here first.
  if (WorkSpace.is_number()) tables.select(static_cast<int>(WorkSpace.number()));
  if (WorkSpace.is_text()) tables.select(WorkSpace.text());
}

ui::PoleTekstowe* EdycjaJezyka::language_field() const {
  // Needs TworzPola to have run: at(0) throws while Pole is empty, and the cast relies on the slot
  // holding the text field.
  return static_cast<ui::PoleTekstowe*>(Pole.at(0));
}

ui::UiClass<EdycjaJezyka>& EDYCJAJEZYKA() { return ui::class_of<EdycjaJezyka>(); }

}  // namespace tlumacz::pickers
