// Choosing the window backend at start-up.
#include "host/ui/backend_choice.hpp"

#include "host/ui/headless.hpp"

namespace tlumacz::ui {

BackendChoice select_backend(BackendRequest request) {
  static std::unique_ptr<Backend> chosen;
  static BackendChoice choice;
  // A later call ends here and its request is ignored: after kHeadless, kAutomatic still gets the
  // headless backend.
  if (choice.backend) return choice;
  // This result is not stored in choice, so the next call asks the screen again.
  if (Backend* in_place = Screen::instance().selected_backend()) {
    return {in_place, false, true, "a window backend is in place already"};
  }
  if (request == BackendRequest::kHeadless) {
    choice.why_not = "the headless window backend was asked for";
  } else {
    chosen = make_screen_backend(choice.why_not);
    choice.on_screen = chosen != nullptr;
  }
  // Also covers a null from make_screen_backend, whose why_not is kept.
  if (!chosen) chosen = std::make_unique<HeadlessBackend>();
  choice.backend = chosen.get();
  Screen::instance().set_backend(choice.backend);
  return choice;
}

}  // namespace tlumacz::ui
