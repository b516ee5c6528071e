// The on-screen backend of the window layer in the Windows build, on the
// platform's own controls (user32, comctl32).
//
// It shows what the model holds and feeds the model a person's input: every
// open window of the screen becomes a top-level window, every control a
// native control, and a click, a keystroke or a resize is handed to the
// model's "as the user" operations. Failures, questions and notices are
// native dialogs (dialogs.hpp).
//
// It works inside the host's own message loop: a message hook of the thread
// takes the keys meant for the backend's windows before the control with the
// focus sees them (the host's loop knows nothing of our windows), and a timer
// of the thread shows what the model changed outside any input (a window
// opened by a call of the host). Blocking calls run run_until's nested loop.
// Made once at start-up (backend_choice.hpp); everything runs on the thread
// that made it.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "host/ui/win32/dialogs.hpp"
#include "host/ui/screen.hpp"

namespace tlumacz::ui::win32 {

class Views;

class Win32Backend final : public Backend {
 public:
  // Prepares the controls, the hook and the timer; null, with why_not set,
  // when the platform refuses.
  static std::unique_ptr<Win32Backend> open(std::string& why_not);
  ~Win32Backend() override;
  Win32Backend(const Win32Backend&) = delete;
  Win32Backend& operator=(const Win32Backend&) = delete;

  std::string_view name() const override { return "win32"; }
  // Runs a message loop until done() holds. Where no window is left to take
  // input, closes the window on top with its close box.
  void run_until(const std::function<bool()>& done) override;
  // Shows the model anew when it changed since it was last shown.
  void refresh() override;
  host::MessageSink& messages() override { return messages_; }

 private:
  Win32Backend();
  static LRESULT CALLBACK on_message(int code, WPARAM wparam, LPARAM lparam);
  static void CALLBACK on_timer(HWND, UINT, UINT_PTR, DWORD);

  std::unique_ptr<Views> views_;
  MessageDialogs messages_;
  HHOOK hook_ = nullptr;
  UINT_PTR timer_ = 0;
};

}  // namespace tlumacz::ui::win32
