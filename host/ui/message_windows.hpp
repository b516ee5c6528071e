// The helper library's messages as small modal windows of the model, for the
// on-screen backends: a failure with "OK"; a question with "Tak" (Enter) and
// "Nie" (Escape), its close box meaning no; a notice with "OK" and "Nie
// pokazuj więcej", which remembers its heading in the state file (a notice
// with a hidden heading is not shown). Each call shows its window and waits
// in EventLoop until it is closed. Texts are in the host character set.
#pragma once

#include "host/messages.hpp"

namespace tlumacz::ui {

class DialogMessages final : public host::MessageSink {
 public:
  void failure(std::string_view message) override;
  bool question(std::string_view question) override;
  void notice(std::string_view heading, std::string_view message) override;
};

}  // namespace tlumacz::ui
