// The fixture of the end-to-end tests of the on-screen backend: a virtual X
// server, the backend in place, and helpers that act as a person through
// xdotool and wait for the toolkit to show the outcome.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "host/charset.hpp"
#include "host/testing/testing.hpp"
#include "host/ui/fltk/fltk_backend.hpp"
#include "host/ui/fltk/tests/x_session.hpp"

// Last: the X headers define macros (None, Status, Bool) that clash with
// the names of the headers above.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

namespace tlumacz::ui::fltk::testing {

class OnScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    XSession& x = XSession::get();
    if (!x.ready()) GTEST_SKIP() << "no X server could be started: " << x.why_not();
    if (!XSession::has("xdotool")) GTEST_SKIP() << "xdotool is not installed (Debian: xdotool)";
    std::string why;
    backend_ = FltkBackend::open(why);
    if (!backend_) GTEST_SKIP() << "the on-screen backend cannot start: " << why;
    ::setenv("XDG_STATE_HOME", state_.path().c_str(), 1);
    Screen::instance().set_backend(backend_.get());
  }
  void TearDown() override {
    if (!backend_) return;
    Screen::instance().close_all();
    backend_->refresh();
    Screen::instance().set_backend(nullptr);
    backend_.reset();
  }

  // Processes events until done() holds; false when it did not within the
  // bound (a guard against a hang, not a measure of speed).
  bool until(const std::function<bool()>& done, double seconds = 15) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      backend_->refresh();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      Fl::wait(0.02);
    }
  }
  Fl_Window* toolkit(Window& window) {
    backend_->refresh();
    return backend_->toolkit_window(window);
  }
  // Waits until the window is on screen and returns its X window id.
  unsigned long on_screen(Window& window) {
    unsigned long id = 0;
    until([&] {
      Fl_Window* w = toolkit(window);
      if (!w || !w->shown() || !w->visible()) return false;
      id = fl_xid(w);
      return id != 0;
    });
    settle();
    return id;
  }
  // Lets the server and the toolkit finish what is under way: mapping,
  // exposing and drawing.
  void settle() {
    for (int round = 0; round < 5; ++round) {
      backend_->refresh();
      Fl::flush();
      XSync(fl_display, False);
      Fl::wait(0.02);
    }
  }
  static int xdotool(const std::string& args, std::string* output = nullptr) {
    return XSession::run("xdotool " + args, output);
  }
  // xdotool from a toolkit timeout. The callback may run before the loop
  // has sent the window that xdotool waits for to the X server, and the loop
  // cannot send it while the callback waits: send what is pending first.
  static int xdotool_from_loop(const std::string& args) {
    Fl::flush();
    return xdotool(args);
  }
  // Gives the X input focus to the window and types a key (xdotool names).
  static int key_to(unsigned long xid, const std::string& keys) {
    return xdotool("windowfocus --sync " + std::to_string(xid) + " key --delay 20 " + keys);
  }
  // Clicks the middle of a widget of window.
  int click(Fl_Widget& widget) {
    Fl_Window* w = widget.window();
    const int x = w->x_root() + widget.x() + widget.w() / 2;
    const int y = w->y_root() + widget.y() + widget.h() / 2;
    return xdotool("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  }
  void screenshot(Window& window, const std::string& name) {
    settle();
    if (Fl_Window* w = toolkit(window)) XSession::screenshot(fl_xid(w), name);
  }

  std::unique_ptr<FltkBackend> backend_;
  host::testing::TempDir state_;
};

// One of the library's own texts, written in UTF-8, in the host character set.
inline std::string host_text(std::string_view utf8) { return host::literal(utf8); }

}  // namespace tlumacz::ui::fltk::testing
