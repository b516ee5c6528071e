// Rounding at the toolkit's edge, character sets and keys.
#include "host/ui/fltk/edge.hpp"

#include <FL/Enumerations.H>

#include <cmath>

#include "host/charset.hpp"

namespace tlumacz::ui::fltk {

std::string utf8_of(std::string_view host_text, bool multiline) {
  const std::string utf8 = readable_utf8(host_text);
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if (c != '\r') {
      out.push_back(c);
    } else if (!multiline) {
      out.push_back(' ');
    } else if (i + 1 >= utf8.size() || utf8[i + 1] != '\n') {
      out.push_back('\n');
    }
  }
  return out;
}

std::string label_text(std::string_view host_text) {
  std::string out;
  for (char c : utf8_of(host_text)) {
    if (c == '@' || c == '&') out.push_back(c);
    out.push_back(c);
  }
  return out;
}

std::string menu_text(std::string_view host_text) {
  std::string out;
  for (char c : utf8_of(host_text)) {
    if (c == '/' || c == '\\' || c == '_') out.push_back('\\');
    if (c == '&') out.push_back('&');
    out.push_back(c);
  }
  return out;
}

std::optional<std::string> typed(std::string_view utf8) {
  std::string text;
  if (!host::from_utf8(utf8, text)) return std::nullopt;
  return text;
}

int key_code(int toolkit_key) {
  if (toolkit_key > FL_F && toolkit_key <= FL_F + 12) return key::F(toolkit_key - FL_F);
  if (toolkit_key == FL_Enter || toolkit_key == FL_KP_Enter) return key::kEnter;
  if (toolkit_key == FL_Escape) return key::kEscape;
  return 0;
}

}  // namespace tlumacz::ui::fltk
