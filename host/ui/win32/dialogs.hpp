// Internal to the Win32 backend: the helper library's messages as native
// modal dialogs: an icon, the text (wrapped, scrolled when long) and a row of
// buttons, with a check box for a notice that can be hidden. Each belongs to
// the thread's active window and runs a nested message loop, the thread's
// other windows disabled beneath it (modality.hpp), until a button, Enter,
// Escape or the close box answers.
#pragma once

#include <string_view>

#include "host/messages.hpp"

namespace tlumacz::ui::win32 {

class Views;

class MessageDialogs final : public host::MessageSink {
 public:
  explicit MessageDialogs(Views& views) : views_(views) {}
  // "Niepowodzenie" with "OK".
  void failure(std::string_view message) override;
  // "Pytanie" with "Tak" (Enter) and "Nie" (Escape, or the close box).
  bool question(std::string_view question) override;
  // The heading as its title ("Informacja" without one) with "OK", and
  // where it has a heading the check box "Nie pokazuj więcej tego
  // powiadomienia", remembered per heading (host/ui/notices.hpp).
  void notice(std::string_view heading, std::string_view message) override;

 private:
  Views& views_;
};

}  // namespace tlumacz::ui::win32
