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
      // A CR with no LF after it becomes the line break itself; a CR before LF is dropped because
      // the LF is copied on the next turn, so "a\r\nb\rc" gives three lines.
      out.push_back('\n');
    }
  }
  return out;
}

std::string escaped_label(std::string_view utf8) {
  std::string out;
  for (char c : utf8) {
    // Toolkit labels read @ as the start of a symbol and & as a shortcut mark; doubled, each is
    // drawn once, so "R&D" goes out as "R&&D".
    if (c == '@' || c == '&') out.push_back(c);
    out.push_back(c);
  }
  return out;
}

std::string label_text(std::string_view host_text) { return escaped_label(utf8_of(host_text)); }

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
  // An empty optional means refusal, on which InputView restores the model's text.
  if (!host::from_utf8(utf8, text)) return std::nullopt;
  return text;
}

namespace {

int bare_key_code(int toolkit_key) {
  // FL_F itself is no key: F1 is FL_F + 1, hence the strict lower bound.
  if (toolkit_key > FL_F && toolkit_key <= FL_F + 12) return key::F(toolkit_key - FL_F);
  switch (toolkit_key) {
    case FL_Enter:
    case FL_KP_Enter: return key::kEnter;
    case FL_Escape: return key::kEscape;
    case FL_Tab: return key::kTab;
    case ' ': return key::kSpace;
    case FL_Up: return key::kUp;
    case FL_Down: return key::kDown;
    case FL_Left: return key::kLeft;
    case FL_Right: return key::kRight;
    case FL_Home: return key::kHome;
    case FL_End: return key::kEnd;
    case FL_Page_Up: return key::kPageUp;
    case FL_Page_Down: return key::kPageDown;
    default: break;
  }
  // Letter keys arrive in lower case even with Shift held; 'c' becomes character('C'), and
  // key_code adds Shift separately.
  if (toolkit_key >= 'a' && toolkit_key <= 'z') return key::character(static_cast<char>(toolkit_key - 'a' + 'A'));
  if (toolkit_key >= '0' && toolkit_key <= '9') return key::character(static_cast<char>(toolkit_key));
  return 0;
}

}  // namespace

int key_code(int toolkit_key, int state) {
  const int code = bare_key_code(toolkit_key);
  // Stops modifiers from turning an unmapped key into a nonzero code.
  if (!code) return 0;
  return code | ((state & FL_SHIFT) ? key::kShift : 0) | ((state & FL_CTRL) ? key::kCtrl : 0) |
         ((state & FL_ALT) ? key::kAlt : 0);
}

}  // namespace tlumacz::ui::fltk
