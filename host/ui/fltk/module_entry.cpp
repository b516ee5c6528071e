// The entry of the on-screen module: what the process that loads the module
// (screen_module.cpp) calls to open the backend.
#include <memory>
#include <string>

#include "host/module_visible.hpp"
#include "host/ui/fltk/fltk_backend.hpp"

// The backend, owned by the caller, or null with *why_not set. No exception
// leaves it.
extern "C" TLUMACZ_MODULE_VISIBLE tlumacz::ui::Backend* tlumacz_open_screen_backend(
    std::string* why_not) noexcept {
  try {
    return tlumacz::ui::fltk::FltkBackend::open(*why_not).release();
  } catch (const std::exception& error) {
    *why_not = std::string("the on-screen backend failed to open: ") + error.what();
  } catch (...) {
    *why_not = "the on-screen backend failed to open";
  }
  return nullptr;
}
