// Emptiness and trimming as the host defines them.
#include "host/value.hpp"

namespace tlumacz::host {
namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n";

std::string_view trim_these(std::string_view text, std::string_view these) {
  const auto first = text.find_first_not_of(these);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(these);
  return text.substr(first, last - first + 1);
}

}  // namespace

bool is_empty(std::string_view text) {
  return text.find_first_not_of(kWhiteSpace) == std::string_view::npos;
}

bool is_empty(const Value& value) {
  if (value.is_absent() || value.is_nothing()) return true;
  if (value.is_text()) return is_empty(value.text());
  if (value.is_number()) return value.number() == 0;
  if (value.is_logical()) return !value.logical();
  return value.array().empty();
}

std::string_view trim(std::string_view text) { return trim_these(text, " "); }

std::string_view trim_white_space(std::string_view text) { return trim_these(text, kWhiteSpace); }

}  // namespace tlumacz::host
