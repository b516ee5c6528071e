// The helper library's messages as modal dialogs of the toolkit: a failure
// with "OK", a question with "Tak" (Enter) and "Nie" (Escape, or the close
// box), a notice with "OK" and, where it has a heading, the choice not to
// show notices with that heading again. Each returns once it is answered.
// Texts are host texts.
#pragma once

#include <string_view>

namespace tlumacz::ui::fltk {

void show_failure(std::string_view message);
bool ask(std::string_view question);
// True when the person chose not to see notices with this heading again.
bool show_notice(std::string_view heading, std::string_view message);

}  // namespace tlumacz::ui::fltk
