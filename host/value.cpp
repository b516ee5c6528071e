// Emptiness and trimming as the host defines them.
#include "host/value.hpp"

namespace tlumacz::host {

// Tests texts and values for emptiness and strips outer spaces. A lone tab counts as empty, yet
// trim keeps it.
bool is_empty(std::string_view text) {
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

bool is_empty(const Value& value) {
  if (value.is_absent() || value.is_nothing()) return true;
  if (value.is_text()) return is_empty(value.text());
  if (value.is_number()) return value.number() == 0;
  if (value.is_logical()) return !value.logical();
  return value.array().empty();
}

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  // With two spaces before "ab" and one after, first is 2 and last is 3, so the length is 2.
  return text.substr(first, last - first + 1);
}

}  // namespace tlumacz::host
