// Choosing the window backend for a window command.
#include "cli/window_backend.hpp"

#include <string>

#include "cli/terminal.hpp"
#include "host/ui/backend_choice.hpp"

namespace tlumacz::cli {

void prepare_window_backend(std::string_view command, bool headless) {
  const ui::BackendChoice choice =
      ui::select_backend(headless ? ui::BackendRequest::kHeadless : ui::BackendRequest::kAutomatic);
  // A command goes on with a display, with a backend already given, or with --headless. For
  // example, an automatic request that finds no display and has no given backend throws, and
  // choice.why_not supplies the cause.
  if (choice.on_screen || choice.given || headless) return;
  throw CommandError(kFailure, "cannot show " + in_quotes(std::string(command)) + ": " + choice.why_not +
                                   "; use --headless, or 'tlumacz ui --script FILE " +
                                   std::string(command) + "'");
}

}  // namespace tlumacz::cli
