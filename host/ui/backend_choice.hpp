// The one place where the window backend is chosen, once, at start-up.
//
// A backend that is in place already stays; else on screen when this build
// has the on-screen backend and a display is there, unless the headless one
// is asked for; headless otherwise. A command
// that needs a person checks on_screen and, where it is false, says why_not
// and stops.
#pragma once

#include <memory>
#include <string>

#include "host/ui/screen.hpp"

namespace tlumacz::ui {

enum class BackendRequest { kAutomatic, kHeadless };

struct BackendChoice {
  Backend* backend = nullptr;  // in place on the screen; owned by this module
  bool on_screen = false;
  // A backend was in place before the choice (a test's, an embedding
  // host's); it is kept.
  bool given = false;
  std::string why_not;  // why the on-screen backend is not used ("" when it is)
};

// Puts the chosen backend in place for the rest of the process and returns
// the choice. A second call returns the first choice. Not thread-safe: call
// it from the user-interface thread before any window is made.
BackendChoice select_backend(BackendRequest request);

// The on-screen backend of this build, or null with why_not set (no display,
// or a build without one). Internal to the choice; one implementation per
// build, picked by the build.
std::unique_ptr<Backend> make_screen_backend(std::string& why_not);

}  // namespace tlumacz::ui
