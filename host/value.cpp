// Emptiness and trimming as the host defines them.
#include "host/value.hpp"

namespace tlumacz::host {
namespace {

// The white space of the empty text and of trim_white_space.
bool is_white_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_space(char c) { return c == ' '; }

// The text without the leading and trailing characters that drop says to
// drop. A loop of its own: the texts are short and most have nothing to
// drop, where find_first_not_of would call memchr for every character.
template <class Drop>
std::string_view trim_these(std::string_view text, Drop drop) {
  std::size_t first = 0, end = text.size();
  while (first < end && drop(text[first])) ++first;
  while (end > first && drop(text[end - 1])) --end;
  return text.substr(first, end - first);
}

}  // namespace

bool is_empty(std::string_view text) {
  for (char c : text) {
    if (!is_white_space(c)) return false;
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

std::string_view trim(std::string_view text) { return trim_these(text, is_space); }

std::string_view trim_white_space(std::string_view text) { return trim_these(text, is_white_space); }

}  // namespace tlumacz::host
