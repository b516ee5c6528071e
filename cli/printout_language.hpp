// The printout language: `tlumacz choose-language`, `tlumacz print
// --ask-language` and the window command "choose-language", all through the
// library's printout language dialog. As the host does between prints, the
// command keeps the last choice (the public variable DrukarkaJezykWydruku)
// between runs, in its state file.
#pragma once

#include <optional>
#include <string>

#include "cli/print.hpp"
#include "cli/ui/commands.hpp"

namespace tlumacz::cli {

// The window command "choose-language" (declared in ui/commands.hpp): the
// dialog; status 0 and the result {"language": chosen} for "Drukuj", status 1
// and no result otherwise.

// `tlumacz choose-language`: the window command on the backend chosen at
// start-up; prints the chosen language (UTF-8, one line) and returns 0, or
// prints nothing and returns 1 when the dialog was cancelled or closed.
// Throws CommandError when no backend can show the dialog (no display and
// not headless).
int run_choose_language(bool headless);

// `tlumacz print --ask-language`: asks with the dialog first, then prints as
// run_print in the chosen language; "polski", the host's own language, prints
// the document untranslated. Returns 1, printing nothing, when the dialog was
// cancelled or closed. Throws CommandError as run_print does.
int run_print_asking_language(PrintOptions options, bool headless);

}  // namespace tlumacz::cli
