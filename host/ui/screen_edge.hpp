// What every on-screen backend does the same way at its edge: the model's
// y-up positions with fractions become whole pixels of a y-down window, host
// texts become readable UTF-8, a label's text is fitted to its lines, a
// button's hint is written, a browser row's tooltip is composed, and a loop that no input can reach any more closes
// the window on top as a person leaving would. Each on-screen backend builds
// screen_edge.cpp into itself.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/ui/geometry.hpp"

namespace tlumacz::ui {

class Control;
class Przegladarka;
class PrzyciskZIkona;

// A rectangle in a window's client coordinates: whole pixels, y downward
// from the window's top-left corner.
struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const PixelRect&) const = default;
};

// The space a window keeps round its drawing area on each side.
inline constexpr int kDrawingAreaMargin = 5;

// The pixels of a rectangle whose lower-left corner lies at `at` (relative to
// the drawing area's lower-left corner, y upward) in a drawing area of height
// area_height. Each edge is rounded on its own, so neighbours that share an
// edge in the model share it on screen.
PixelRect to_pixels(Point at, Size size, double area_height);
// Where the model puts a control in its window's client area (its position
// added to its parents').
PixelRect pixel_rect_of(const Control& control);

// A host text as UTF-8. A text that cannot be read in the host character
// set is shown with its unreadable bytes as '?'.
std::string readable_utf8(std::string_view host_text);

// A button's hint in UTF-8: its help text, or for a help topic number what
// the topic says the button does (help_topics.hpp), and the name of its
// shortcut key in brackets ("Dodaj tłumaczenie (F2)"); "" for neither.
std::string button_hint(const PrzyciskZIkona& button);

// A browser cell's host text as the cell shows it, in UTF-8 on one line:
// each carriage return, line feed or CR LF pair is a space.
std::string cell_text(std::string_view host_text);

// The tooltip of a browser row, in UTF-8: the row's cell texts (as
// cell_text gives them) whole, one to a line, when some cell is too narrow
// for its text; "" when every text fits. room[c] is the width a text has in
// column c and text_width measures a text in the same units; a column
// without room cuts every text but "".
std::string row_tip(const std::vector<std::string>& cells, const std::vector<int>& room,
                    const std::function<int(const std::string&)>& text_width);

// A sized label's UTF-8 text in the lines it has room for, joined by line
// feeds: each line broken at a blank before the word that would make it
// wider than width (a word wider than a whole line is broken where it must
// be), a line break of the text (CR, LF or CR LF) kept. Where the text needs more than
// max_lines lines (at least one), the last line shown ends with "…" after
// its last whole word that leaves room for it. text_width measures a text
// in the units of width.
std::string fit_lines(std::string_view utf8, int width, int max_lines,
                      const std::function<int(const std::string&)>& text_width);

// Offsets in a UTF-8 text: the byte offset of character n (cut to the
// text), and the number of characters before byte offset b.
std::size_t utf8_offset_of(std::string_view utf8, std::size_t n);
std::size_t characters_before(std::string_view utf8, std::size_t b);

// As a person leaving: the window on top (or the one opened last) is closed
// with its close box, and destroyed if that left it open. False when no
// window is open.
bool close_window_on_top();

}  // namespace tlumacz::ui
