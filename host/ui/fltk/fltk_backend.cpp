// The on-screen backend: the display, the toolkit's event loop and the
// message dialogs.
#include "host/ui/fltk/fltk_backend.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Tooltip.H>
#include <FL/fl_ask.H>
#include <FL/x.H>

#include <cstdlib>

#include "host/ui/fltk/dialogs.hpp"
#include "host/ui/fltk/views.hpp"
#include "host/ui/notices.hpp"

namespace tlumacz::ui::fltk {

FltkBackend::FltkBackend() : views_(std::make_unique<Views>()) {}

FltkBackend::~FltkBackend() {
  views_.reset();
  // Lets the toolkit free the windows it was asked to delete.
  Fl::check();
}

std::unique_ptr<FltkBackend> FltkBackend::open(std::string& why_not) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    why_not = "no display (DISPLAY is not set)";
    return nullptr;
  }
  // The toolkit ends the process when it cannot open the display, so the
  // display is tried first.
  ::Display* probe = XOpenDisplay(nullptr);
  if (!probe) {
    why_not = std::string("cannot open the display ") + display;
    return nullptr;
  }
  XCloseDisplay(probe);
  fl_open_display();
  Fl::scheme("gtk+");
  Fl_Tooltip::delay(0.5f);
  return std::unique_ptr<FltkBackend>(new FltkBackend());
}

void FltkBackend::refresh() { views_->sync_if_changed(); }

void FltkBackend::beep() { fl_beep(); }

void FltkBackend::run_until(const std::function<bool()>& done) {
  views_->run_until(done, [] {
    Fl::wait();
    return true;
  });
}

void FltkBackend::failure(std::string_view message) {
  views_->sync_if_changed();
  show_failure(message);
}

bool FltkBackend::question(std::string_view question) {
  views_->sync_if_changed();
  return ask(question);
}

void FltkBackend::notice(std::string_view heading, std::string_view message) {
  if (notice_hidden(heading)) return;
  views_->sync_if_changed();
  if (show_notice(heading, message)) hide_notice(heading);
}

Fl_Window* FltkBackend::toolkit_window(const Window& w) const { return views_->view_of(w); }

Fl_Widget* FltkBackend::toolkit_widget(const Control& c) const {
  WindowView* window = views_->view_of(c.window());
  ControlView* view = window ? window->view_of(c) : nullptr;
  return view ? view->widget() : nullptr;
}

}  // namespace tlumacz::ui::fltk
