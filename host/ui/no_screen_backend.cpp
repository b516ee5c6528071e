// The on-screen backend of a build without one.
#include "host/ui/backend_choice.hpp"

namespace tlumacz::ui {

std::unique_ptr<Backend> make_screen_backend(std::string& why_not) {
  why_not = "this build has no on-screen window backend (built with TLUMACZ_BUILD_GUI=OFF)";
  return nullptr;
}

}  // namespace tlumacz::ui
