// The language picker PoleJezyka and the dictionary picker
// PoleSlownikaTlumaczenia: picker fields (PolePrzegladarki) over the host's
// tables "JEZYK" and "JEZYKS", configured in Init.
//
// The language picker's list offers a new language, which opens the
// new-language window EdycjaJezyka on the language table, and the deletion of
// the chosen language, which asks first, then deletes the language's file in
// the store and its record. The dictionary picker offers no commands.
#pragma once

#include <optional>
#include <string_view>

#include "host/ui/screen.hpp"

namespace tlumacz::pickers {

class PoleJezyka : public ui::PolePrzegladarki {
 public:
  static constexpr std::string_view kClassName = "PoleJezyka";
  static void initClass() { PolePrzegladarki::initClass(); }

  // Runs the base field's Init with the same arguments, then sets the table,
  // its column and the two commands. Returns the field.
  PoleJezyka* Init(ui::Control& parent, std::optional<ui::Point> position,
                   std::optional<ui::Size> size);
};

class PoleSlownikaTlumaczenia : public ui::PolePrzegladarki {
 public:
  static constexpr std::string_view kClassName = "PoleSlownikaTlumaczenia";
  static void initClass() { PolePrzegladarki::initClass(); }

  // Runs the base field's Init with the same arguments, then sets the table
  // and its column. Returns the field.
  PoleSlownikaTlumaczenia* Init(ui::Control& parent, std::optional<ui::Point> position,
                                std::optional<ui::Size> size);
};

// The class functions: the class object, created, registered and
// initialised once under the class-creation lock; its new_(parent, position,
// size) makes a field on parent's window, which owns it. Thread-safe.
ui::UiClass<PoleJezyka>& POLEJEZYKA();
ui::UiClass<PoleSlownikaTlumaczenia>& POLESLOWNIKATLUMACZENIA();

}  // namespace tlumacz::pickers
