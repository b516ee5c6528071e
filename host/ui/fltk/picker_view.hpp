// The picker field's view: its value with a button that opens the list of
// its table's records, with "Nowy" and "Usuń" where the field has them.
#pragma once

#include "host/ui/fltk/views.hpp"

namespace tlumacz::ui::fltk {

std::unique_ptr<ControlView> make_picker_view(PolePrzegladarki& model, WindowView& window);

}  // namespace tlumacz::ui::fltk
