// EdycjaJezyka: the new-language window, an edit window (OknoEdycji) with one
// required text field for a language name. On OK the base window appends a
// record for a new entry; ZapiszZmiany writes the name into the record's
// field JEZYK (under the record's lock) and creates the language's file in
// the store.
#pragma once

#include <string_view>

#include "host/ui/screen.hpp"

namespace tlumacz::pickers {

class EdycjaJezyka : public ui::OknoEdycji {
 public:
  static constexpr std::string_view kClassName = "EdycjaJezyka";
  static void initClass() { OknoEdycji::initClass(); }

  // The instance initialiser (the host's INIT): hands its arguments to the
  // base window's init unchanged (title, table number, record: 0 for a new
  // one, the browser to show anew) and returns the window, which the base
  // has shown.
  EdycjaJezyka* init(std::string_view title, const Value& table, const Value& record,
                     ui::Przegladarka* browser = nullptr);

  // Builds the label "Język" and the required text field (Pole[1]).
  EdycjaJezyka* TworzPola() override;
  // Fills the field from the current record's JEZYK, except for a new record.
  EdycjaJezyka* WypelnijPola() override;
  // True when the field's value differs from JEZYK in any way (exact test).
  bool SaZmiany() override;
  // False, after reporting it on field 1, when the field is blank.
  bool PolaWypelnione() override;
  // Writes the value into JEZYK if the record can be locked, then creates
  // the language's file (whatever the lock gave; the engine reports a
  // refused name).
  EdycjaJezyka* ZapiszZmiany() override;

 private:
  // Makes WorkSpace (a table number or name) the current table.
  void select_workspace() const;
  ui::PoleTekstowe* language_field() const;
};

// The class function, as POLEJEZYKA. Thread-safe.
ui::UiClass<EdycjaJezyka>& EDYCJAJEZYKA();

}  // namespace tlumacz::pickers
