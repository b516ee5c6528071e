// Rounding, readable texts, labels fitted to their lines, hints, browser
// tooltips and leaving, at an on-screen backend's edge.
#include "host/ui/screen_edge.hpp"

#include <algorithm>
#include <cmath>

#include "host/charset.hpp"
#include "host/ui/help_topics.hpp"
#include "host/ui/keys.hpp"
#include "host/ui/screen.hpp"
#include "host/utf8.hpp"

namespace tlumacz::ui {

// The size is the difference of the rounded edges, not the rounded size, so it can differ from
// size by a pixel. With area_height 100, at (100, 40.5) and size 150 x 20, the top is 5 + 100 -
// 60.5 = 44.5 and the bottom 64.5; lround() takes halves away from zero, giving y = 45 and h = 20.
// A negative width or height counts as 0.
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
  // Positions are relative to the parent, so the offsets are summed up to the outermost control.
  // They stay fractions until to_pixels(), so that rounding happens once and not at each level. A
  // control without a position adds nothing.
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
  // There is no step in the loop header because next() moves i past what it has read. Good
  // characters are copied byte for byte, and each ill-formed piece becomes one '?'.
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
  // The blank is added only after a help text, so a button with nothing but a shortcut gets "(F2)"
  // and not " (F2)".
  if (!key.empty()) hint += (hint.empty() ? "" : " ") + std::string("(") + key + ")";
  return hint;
}

std::string cell_text(std::string_view host_text) {
  std::string line;
  for (std::size_t i = 0; i < host_text.size(); ++i) {
    const char c = host_text[i];
    // The carriage return before it has already become the space, so "a\r\nb" gives "a b". A line
    // feed followed by a carriage return is no pair and gives two spaces.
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
    // Once one cell is cut the flag stays set and no further text is measured. The loop still runs
    // to the end, because the tooltip lists the whole row, empty cells included.
    cut = cut || (!text.empty() && (c >= room.size() || text_width(text) > room[c]));
    if (c > 0) whole += '\n';
    whole += text;
  }
  return cut ? whole : std::string();
}

namespace {

constexpr std::string_view kEllipsis = "\u2026";

// The words of one line of a text (its runs of characters between blanks).
std::vector<std::string> words_of(std::string_view line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t start = line.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    // find() gives npos for the last word; min() turns that into the end of the line.
    const std::size_t end = std::min(line.find(' ', start), line.size());
    words.emplace_back(line.substr(start, end - start));
    at = end;
  }
  return words;
}

// The longest start of word (one character at least) that fits the width.
std::size_t fitting_start(const std::string& word, int width,
                          const std::function<int(const std::string&)>& text_width) {
  std::size_t fits = 0;
  for (std::size_t at = 0; at < word.size();) {
    host::utf8::next(word, at);
    // The first character is taken without measuring. Callers rely on getting at least one from a
    // word that is not empty: broken_lines() would otherwise cut nothing and loop for ever.
    if (fits > 0 && text_width(word.substr(0, at)) > width) break;
    fits = at;
  }
  return fits;
}

// Breaks the text into lines no wider than width.
std::vector<std::string> broken_lines(std::string_view utf8, int width,
                                      const std::function<int(const std::string&)>& text_width) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  // The body runs once even for an empty text, which gives one empty line. A line feed at the end
  // leaves at equal to the size, so "a\n" gives "a" and an empty line.
  do {
    const std::size_t end = std::min(utf8.find('\n', at), utf8.size());
    std::string line;
    for (std::string word : words_of(utf8.substr(at, end - at))) {
      const std::string longer = line.empty() ? word : line + " " + word;
      if (text_width(longer) <= width) {
        line = longer;
        continue;
      }
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      // Whole lines are cut off the word until the rest fits, and the rest begins a line that
      // later words may join. With a width of 3 and characters 1 wide, "abcdefg h" becomes "abc",
      // "def" and "g h".
      while (!word.empty() && text_width(word) > width) {
        const std::size_t cut = fitting_start(word, width, text_width);
        lines.push_back(word.substr(0, cut));
        word.erase(0, cut);
      }
      line = std::move(word);
    }
    lines.push_back(std::move(line));
    at = end + 1;
  } while (at <= utf8.size());
  return lines;
}

std::string joined(const std::vector<std::string>& parts, std::string_view between) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? std::string(between) : "") + parts[i];
  return text;
}

// The line with "…" after its last whole word that leaves room for it (a
// line of one word too wide for it keeps as much of the word as does).
std::string ended(const std::string& line, int width,
                  const std::function<int(const std::string&)>& text_width) {
  const std::string ellipsis(kEllipsis);
  std::vector<std::string> words = words_of(line);
  // Words are dropped from the end until the line fits together with its ellipsis. With a width of
  // 9 and characters 1 wide, "one two three" becomes "one two…", which takes 8.
  for (; words.size() > 1; words.pop_back()) {
    std::string shown = joined(words, " ") + ellipsis;
    if (text_width(shown) <= width) return shown;
  }
  const std::string word = words.empty() ? "" : words.front();
  if (text_width(word + ellipsis) <= width) return word + ellipsis;
  return word.substr(0, fitting_start(word, width - text_width(ellipsis), text_width)) + ellipsis;
}

}  // namespace

std::string fit_lines(std::string_view utf8, int width, int max_lines,
                      const std::function<int(const std::string&)>& text_width) {
  std::string text;
  // Every kind of line break becomes one line feed first, since broken_lines() splits at nothing
  // else.
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\n' && i > 0 && utf8[i - 1] == '\r') continue;
    text.push_back(utf8[i] == '\r' ? '\n' : utf8[i]);
  }
  std::vector<std::string> lines = broken_lines(text, width, text_width);
  // The limit is raised to 1 before the cast, as a negative number would turn into a huge one and
  // an empty vector would have no back().
  const auto room = static_cast<std::size_t>(std::max(1, max_lines));
  if (lines.size() > room) {
    lines.resize(room);
    lines.back() = ended(lines.back(), width, text_width);
  }
  return joined(lines, "\n");
}

// An n past the end gives the size of the text. In "Usuń" character 4 lies at byte 5, because "ń"
// takes two bytes.
std::size_t utf8_offset_of(std::string_view utf8, std::size_t n) {
  std::size_t at = 0;
  for (; n > 0 && at < utf8.size(); --n) host::utf8::next(utf8, at);
  return at;
}

// An offset inside a character counts that character too: in "Usuń" byte 4 is the middle of "ń",
// and the result is 4.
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
  // Closing may already destroy the window, and then top dangles. The Ref turns false in that
  // case, so destroy() is called only on a window that is still there.
  const Ref<Window> window(top);
  top->user_close();
  if (window) window->destroy();
  return true;
}

}  // namespace tlumacz::ui
