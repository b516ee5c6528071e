// The helper library's messages to the user, behind one replaceable sink:
// tests capture them, the command prints them, the window backend shows them.
// Texts are in the host character set.
#pragma once

#include <string_view>

namespace tlumacz::host {

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void failure(std::string_view message) = 0;
  // A yes/no question; true for yes.
  virtual bool question(std::string_view question) = 0;
  // A notice that the user may choose to hide.
  virtual void notice(std::string_view heading, std::string_view message) = 0;
};

// The sink in use; by default one that writes to standard error and answers
// every question no.
MessageSink& message_sink();
// The default sink: standard error, in UTF-8; questions are answered no.
MessageSink& default_message_sink();
// Puts sink in place (nullptr restores the default); returns the one it
// replaces. The caller keeps ownership. Not thread-safe.
MessageSink* set_message_sink(MessageSink* sink);

// Shows a failure message.
void Niepowodzenie(std::string_view message);
// Asks a yes/no question; true for yes.
bool Pytanie(std::string_view question);
// Shows a notice with a heading that the user can choose to hide.
void PowiadomienieZMozliwosciaUkrycia(std::string_view heading, std::string_view message);

}  // namespace tlumacz::host
