// PoleJezyka and PoleSlownikaTlumaczenia: their settings and the language
// picker's two commands.
#include "pickers/picker_fields.hpp"

#include <string>

#include "engine/txt_engine.hpp"
#include "host/charset.hpp"
#include "host/messages.hpp"
#include "host/records.hpp"
#include "host/value.hpp"
#include "pickers/edycja_jezyka.hpp"

namespace tlumacz::pickers {
namespace {

// The settings that both pickers give the base field: one table of one
// field, shown in one column 20 wide and returned as the value.
void configure(ui::PolePrzegladarki& field, std::string_view table, std::string_view heading) {
  field.Plik = std::string(table);
  field.Pola = {std::string(table)};
  field.Opis = {host::literal(heading)};
  field.Dlugosc = {20};
  field.Rekord = host::Array{Value("")};
  field.PozycjaPowrotu = 1;
}

// Asks before deleting the language of the current record; on yes deletes
// its file in the store (the untrimmed name; the engine trims it), then the
// record, whatever the engine answered. The result is UsunRekord's, or
// nothing on no.
Value delete_language() {
  const std::string language = host::Tables::process().field("JEZYK");
  const std::string question = host::literal("Czy jesteś pewien, że chcesz usunąć wybrany język ") +
                               std::string(host::trim(language)) + "?";
  if (!host::Pytanie(question)) return Nothing{};
  engine::TXTENGINE().deleteLanguage(language);
  return host::UsunRekord();
}

}  // namespace

PoleJezyka* PoleJezyka::Init(ui::Control& parent, std::optional<ui::Point> position,
                             std::optional<ui::Size> size) {
  PolePrzegladarki::Init(parent, position, size);
  configure(*this, "JEZYK", "Język");
  // The new-language window on the table that the base field has made
  // current, adding a record (0), with this field's list to show it anew.
  // The window belongs to the screen; the callback gives nothing back.
  const ui::Ref<PoleJezyka> self(this);
  bNowy = [self] {
    if (!self) return;
    EDYCJAJEZYKA().new_(host::literal("Nowy język"),
                        Value(host::Tables::process().current_number()), Value(0),
                        self->Przegladarka);
  };
  bUsun = [] { return delete_language(); };
  return this;
}

PoleSlownikaTlumaczenia* PoleSlownikaTlumaczenia::Init(ui::Control& parent,
                                                       std::optional<ui::Point> position,
                                                       std::optional<ui::Size> size) {
  PolePrzegladarki::Init(parent, position, size);
  configure(*this, "JEZYKS", "Słownik");
  return this;
}

ui::UiClass<PoleJezyka>& POLEJEZYKA() { return ui::class_of<PoleJezyka>(); }

ui::UiClass<PoleSlownikaTlumaczenia>& POLESLOWNIKATLUMACZENIA() {
  return ui::class_of<PoleSlownikaTlumaczenia>();
}

}  // namespace tlumacz::pickers
