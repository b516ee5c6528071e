// The core library's short texts of the help topics that the tools hand to
// their buttons (the editor's "Dodaj" 1442, its phrase dialog's "OK" 1454):
// what each button does, shown as the button's hint.
#pragma once

#include <string_view>

namespace tlumacz::ui {

// The text of a help topic in UTF-8, or "" for a topic it has none for.
std::string_view help_topic_text(double topic);

}  // namespace tlumacz::ui
