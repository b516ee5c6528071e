// The on-screen backend of the window layer, on the FLTK toolkit.
//
// It shows what the model holds and feeds the model a person's input: every
// open window of the screen becomes a toolkit window, every control a widget,
// and a click, a keystroke or a resize is handed to the model's "as the user"
// operations. Failures, questions and notices are modal dialogs. Made once at
// start-up (backend_choice.hpp); everything runs on the user-interface thread.
#pragma once

#include <memory>
#include <string>

#include "host/ui/screen.hpp"

class Fl_Widget;
class Fl_Window;

namespace tlumacz::ui::fltk {

class Views;

class FltkBackend final : public Backend, public host::MessageSink {
 public:
  // Opens the display; null, with why_not set, when there is none.
  static std::unique_ptr<FltkBackend> open(std::string& why_not);
  ~FltkBackend() override;
  FltkBackend(const FltkBackend&) = delete;
  FltkBackend& operator=(const FltkBackend&) = delete;

  std::string_view name() const override { return "fltk"; }
  // Runs the toolkit's loop until done() holds. Where no window is left to
  // take input, closes the window on top with its close box.
  void run_until(const std::function<bool()>& done) override;
  // Shows the model anew when it changed since it was last shown.
  void refresh() override;
  void beep() override;
  host::MessageSink& messages() override { return *this; }

  void failure(std::string_view message) override;
  bool question(std::string_view question) override;
  void notice(std::string_view heading, std::string_view message) override;

  // For tests: the toolkit window that shows model window w, and the widget
  // that shows control c (null where there is none yet).
  Fl_Window* toolkit_window(const Window& w) const;
  Fl_Widget* toolkit_widget(const Control& c) const;

 private:
  FltkBackend();
  std::unique_ptr<Views> views_;
};

}  // namespace tlumacz::ui::fltk
