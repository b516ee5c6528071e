// The notices that the person chose not to see again, remembered per heading
// in the stand-in host's state file (not in the store). Every backend asks
// here before it shows a notice. Headings are host texts; an empty heading
// (an info button's text) is never hidden.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/module_visible.hpp"

namespace tlumacz::ui {

// True when notices with this heading are not to be shown.
TLUMACZ_MODULE_VISIBLE bool notice_hidden(std::string_view heading);
// Remembers that notices with this heading are not to be shown again.
TLUMACZ_MODULE_VISIBLE void hide_notice(std::string_view heading);
// The headings of the hidden notices, in UTF-8, in the order hidden.
TLUMACZ_MODULE_VISIBLE std::vector<std::string> hidden_notices();
// Shows every hidden notice again from now on; the headings it brought back
// (UTF-8).
TLUMACZ_MODULE_VISIBLE std::vector<std::string> show_notices_again();

}  // namespace tlumacz::ui
