// The on-screen backend of a build with FLTK.
#include "host/ui/backend_choice.hpp"
#include "host/ui/fltk/fltk_backend.hpp"

namespace tlumacz::ui {

std::unique_ptr<Backend> make_screen_backend(std::string& why_not) {
  return fltk::FltkBackend::open(why_not);
}

}  // namespace tlumacz::ui
