// Choosing the window backend for a window command.
#include "cli/window_backend.hpp"

#include <string>

#include "cli/message_language.hpp"
#include "cli/terminal.hpp"
#include "host/ui/backend_choice.hpp"

namespace tlumacz::cli {

// Asks ui::select_backend for a backend and turns a refused choice into a CommandError that names
// the command, the cause and two ways to run without a display.
void prepare_window_backend(std::string_view command, bool headless) {
  const ui::BackendChoice choice =
      ui::select_backend(headless ? ui::BackendRequest::kHeadless : ui::BackendRequest::kAutomatic);
  // With headless true the throw below is never reached.
  if (choice.on_screen || choice.given || headless) return;
  throw CommandError(kFailure, fill(tr("cannot show {1}"), {in_quotes(command)}) + ": " + choice.why_not +
                                   fill(tr("; use --headless, or 'tlumacz ui --script FILE {1}'"), {command}));
}

}  // namespace tlumacz::cli
