// The window backend of the command's window commands, chosen once, at
// start-up of the first one: on screen where there is a display, headless
// when --headless is given. The other commands never open the display, so
// their messages stay on the terminal.
#pragma once

#include <string_view>

namespace tlumacz::cli {

// Puts the backend in place for the window command named command. Throws
// CommandError(kFailure), one line that names the command and the cause,
// when there is no display and headless is false.
void prepare_window_backend(std::string_view command, bool headless);

}  // namespace tlumacz::cli
