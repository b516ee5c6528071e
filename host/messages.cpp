// The message sink in use and the helper library's message functions.
#include "host/messages.hpp"

#include <cstdio>
#include <string>

#include "host/charset.hpp"

namespace tlumacz::host {
namespace {

// Writes to standard error in UTF-8; a host without a user interface of its
// own cannot answer, so every question is answered no.
class StderrSink : public MessageSink {
 public:
  void failure(std::string_view message) override { print("", message); }
  bool question(std::string_view question) override {
    print("", question);
    return false;
  }
  void notice(std::string_view heading, std::string_view message) override {
    print(heading, message);
  }

 private:
  static void print(std::string_view heading, std::string_view message) {
    std::string text;
    if (!heading.empty()) text.append(readable(heading)).append(": ");
    text.append(readable(message)).push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
  static std::string readable(std::string_view host_text) {
    std::string utf8;
    if (!to_utf8(host_text, utf8)) return std::string(host_text);
    return utf8;
  }
};

StderrSink default_sink;
MessageSink* current_sink = &default_sink;

}  // namespace

MessageSink& message_sink() { return *current_sink; }
MessageSink& default_message_sink() { return default_sink; }

MessageSink* set_message_sink(MessageSink* sink) {
  MessageSink* previous = current_sink;
  current_sink = sink ? sink : &default_sink;
  return previous == &default_sink ? nullptr : previous;
}

void Niepowodzenie(std::string_view message) { message_sink().failure(message); }
bool Pytanie(std::string_view question) { return message_sink().question(question); }
void PowiadomienieZMozliwosciaUkrycia(std::string_view heading, std::string_view message) {
  message_sink().notice(heading, message);
}

}  // namespace tlumacz::host
