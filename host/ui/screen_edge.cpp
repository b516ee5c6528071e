// Rounding, readable texts, hints, browser tooltips and leaving, at an on-screen
// backend's edge.
#include "host/ui/screen_edge.hpp"

#include <algorithm>
#include <cmath>

#include "host/charset.hpp"
#include "host/ui/help_topics.hpp"
#include "host/ui/keys.hpp"
#include "host/ui/screen.hpp"
#include "host/utf8.hpp"

namespace tlumacz::ui {

PixelRect to_pixels(Point at, Size size, double area_height) {
  const double left = kDrawingAreaMargin + at.x;
  const double right = left + std::max(0.0, size.width);
  const double top = kDrawingAreaMargin + area_height - (at.y + std::max(0.0, size.height));
  const double bottom = kDrawingAreaMargin + area_height - at.y;
  const int x = static_cast<int>(std::lround(left));
  const int y = static_cast<int>(std::lround(top));
  return {x, y, static_cast<int>(std::lround(right)) - x, static_cast<int>(std::lround(bottom)) - y};
}

PixelRect pixel_rect_of(const Control& control) {
  Point at = control.position().value_or(Point{});
  for (const Control* parent = control.parent(); parent; parent = parent->parent()) {
    const Point p = parent->position().value_or(Point{});
    at.x += p.x;
    at.y += p.y;
  }
  return to_pixels(at, control.currentSize(), control.window().drawingAreaCurrentSize().height);
}

std::string readable_utf8(std::string_view host_text) {
  std::string utf8;
  if (host::to_utf8(host_text, utf8)) return utf8;
  // Only a UTF-8 host set fails, on bytes that are not UTF-8: keep the
  // readable part.
  utf8.clear();
  for (std::size_t i = 0; i < host_text.size();) {
    const std::size_t start = i;
    if (host::utf8::next(host_text, i) == host::utf8::kIllFormed) {
      utf8.push_back('?');
    } else {
      utf8.append(host_text.substr(start, i - start));
    }
  }
  return utf8;
}

std::string button_hint(const PrzyciskZIkona& button) {
  std::string hint;
  if (button.helpLink.is_text()) {
    hint = readable_utf8(button.helpLink.text());
  } else if (button.helpLink.is_number()) {
    hint = help_topic_text(button.helpLink.number());
  }
  const std::string key = key_name(button.shortcut());
  if (!key.empty()) hint += (hint.empty() ? "" : " ") + std::string("(") + key + ")";
  return hint;
}

std::string cell_text(std::string_view host_text) {
  std::string line;
  for (std::size_t i = 0; i < host_text.size(); ++i) {
    const char c = host_text[i];
    if (c == '\n' && i > 0 && host_text[i - 1] == '\r') continue;
    line.push_back(c == '\r' || c == '\n' ? ' ' : c);
  }
  return readable_utf8(line);
}

std::string row_tip(const std::vector<std::string>& cells, const std::vector<int>& room,
                    const std::function<int(const std::string&)>& text_width) {
  bool cut = false;
  std::string whole;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    const std::string& text = cells[c];
    cut = cut || (!text.empty() && (c >= room.size() || text_width(text) > room[c]));
    if (c > 0) whole += '\n';
    whole += text;
  }
  return cut ? whole : std::string();
}

std::size_t utf8_offset_of(std::string_view utf8, std::size_t n) {
  std::size_t at = 0;
  for (; n > 0 && at < utf8.size(); --n) host::utf8::next(utf8, at);
  return at;
}

std::size_t characters_before(std::string_view utf8, std::size_t b) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < std::min(b, utf8.size()); ++count) host::utf8::next(utf8, at);
  return count;
}

bool close_window_on_top() {
  Screen& screen = Screen::instance();
  Window* top = screen.focused_window();
  if (!top) {
    const std::vector<Window*> open = screen.windows();
    if (open.empty()) return false;
    top = open.back();
  }
  const Ref<Window> window(top);
  top->user_close();
  if (window) window->destroy();
  return true;
}

}  // namespace tlumacz::ui
