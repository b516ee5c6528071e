// The browser's table: cells read from the model lazily (only the rows a
// person sees are asked for), headings split at carriage returns, the
// current row kept selected and in view.
#include "host/ui/fltk/browser_view.hpp"

#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tlumacz::ui::fltk {
namespace {

// Shows a browser model as an FLTK table and turns clicks and keys into row numbers for the model.
// show_model takes over headings, widths and the current row and empties the row cache, which cell
// refills one row at a time as draw_cell asks for text. Table rows count from 0 and model rows
// from 1, with 0 for no current row, so each crossing adds or subtracts one. BrowserView replaces
// the two row callbacks with ones that also sync the window's views.
constexpr int kTextSize = 13;
constexpr int kRowHeight = 20;

}  // namespace

BrowserTable::BrowserTable(Przegladarka& model) : Fl_Table_Row(0, 0, 0, 0), model_(&model) {
  end();
  type(SELECT_SINGLE);
  col_header(1);
  row_header(0);
  col_resize(1);
  row_height_all(kRowHeight);
  box(FL_DOWN_FRAME);
  color(FL_BACKGROUND2_COLOR);
  selection_color(FL_SELECTION_COLOR);
  when(FL_WHEN_NEVER);
}

void BrowserTable::show_changes() {
  if (auto* view = static_cast<WindowView*>(window())) view->views().sync();
}

void BrowserTable::show_model(const PixelRect& rect) {
  Przegladarka* browser = model_.get();
  if (!browser) return;
  std::vector<std::string> headings;
  std::vector<double> widths;
  bool two_lines = false;
  for (const auto& column : browser->columns()) {
    headings.push_back(utf8_of(column.heading, true));
    widths.push_back(column.width > 0 ? column.width : 1);
    two_lines = two_lines || headings.back().find('\n') != std::string::npos;
  }
  if (headings != headings_ || widths != widths_) {
    headings_ = std::move(headings);
    widths_ = std::move(widths);
    cols(static_cast<int>(headings_.size()));
    col_header_height(two_lines ? 2 * kRowHeight + 2 : kRowHeight + 4);
  }
  // Cells are read anew after every change of the model.
  rows_.assign(browser->aArray.size(), std::nullopt);
  bool moved = false;
  if (rows() != static_cast<int>(rows_.size())) {
    rows(static_cast<int>(rows_.size()));
    moved = true;
  }
  if (x() != rect.x || y() != rect.y || w() != rect.w || h() != rect.h) {
    resize(rect.x, rect.y, rect.w, rect.h);
    moved = true;
  } else {
    fit_columns();
  }
  const std::size_t current = browser->current_row();
  if (current != applied_row_) {
    applied_row_ = current;
    select_all_rows(0);
    if (current > 0) select_row(static_cast<int>(current) - 1, 1);
    moved = true;
  }
  // A current row that changed, or rows or a size that did, is kept in view;
  // otherwise the rows stay where a person scrolled them.
  if (moved) keep_current_in_view();
  if (browser->enabled() != static_cast<bool>(active())) browser->enabled() ? activate() : deactivate();
  redraw();
}

void BrowserTable::keep_current_in_view() {
  if (applied_row_ == 0) return;
  const int row = static_cast<int>(applied_row_) - 1;
  int top = 0, bottom = 0, left = 0, right = 0;
  visible_cells(top, bottom, left, right);
  if (row < top || row >= bottom) row_position(std::max(0, row - (bottom - top) / 2));
}

void BrowserTable::resize(int x, int y, int w, int h) {
  Fl_Table_Row::resize(x, y, w, h);
  fit_columns();
}

void BrowserTable::fit_columns() {
  if (widths_.empty()) return;
  // The columns share the width in the proportions of their model widths.
  // Room for the vertical scroll bar only where the rows need it.
  const int room = h() - Fl::box_dh(box()) - (col_header() ? col_header_height() : 0);
  const int scrollbar = rows() * kRowHeight > room ? Fl::scrollbar_size() : 0;
  // Stays at 1 or more even while the table has no size yet.
  const int inner = std::max(1, w() - Fl::box_dw(box()) - scrollbar);
  const double total = std::accumulate(widths_.begin(), widths_.end(), 0.0);
  int used = 0;
  for (std::size_t i = 0; i < widths_.size(); ++i) {
    // The last column takes what rounding left over: three equal widths in 100 pixels give 33, 33
    // and 34.
    const int width = i + 1 == widths_.size() ? inner - used
                                               : static_cast<int>(std::lround(inner * widths_[i] / total));
    col_width(static_cast<int>(i), std::max(10, width));
    used += width;
  }
}

const std::string& BrowserTable::cell(int row, int col) {
  static const std::string kNone;
  Przegladarka* browser = model_.get();
  const auto r = static_cast<std::size_t>(row);
  if (!browser || r >= rows_.size() || r >= browser->aArray.size()) return kNone;
  if (!rows_[r]) {
    // The column callbacks read the current row: each row is made current in
    // turn, and the model's own current row put back.
    const Value kept = browser->wiersz;
    browser->wiersz = browser->aArray[r];
    std::vector<std::string> line;
    for (const auto& column : browser->columns()) {
      const Value value = column.value();
      line.push_back(value.is_text() ? cell_text(value.text()) : std::string());
    }
    browser->wiersz = kept;
    rows_[r] = std::move(line);
  }
  const auto c = static_cast<std::size_t>(col);
  return c < rows_[r]->size() ? (*rows_[r])[c] : kNone;
}

void BrowserTable::draw_cell(TableContext context, int row, int col, int x, int y, int w, int h) {
  switch (context) {
    case CONTEXT_STARTPAGE:
      fl_font(FL_HELVETICA, kTextSize);
      return;
    case CONTEXT_COL_HEADER: {
      fl_push_clip(x, y, w, h);
      fl_draw_box(FL_THIN_UP_BOX, x, y, w, h, FL_BACKGROUND_COLOR);
      fl_color(FL_FOREGROUND_COLOR);
      fl_font(FL_HELVETICA_BOLD, kTextSize);
      const auto c = static_cast<std::size_t>(col);
      if (c < headings_.size()) fl_draw(headings_[c].c_str(), x + 4, y, w - 8, h, FL_ALIGN_LEFT, nullptr, 0);
      fl_pop_clip();
      return;
    }
    case CONTEXT_CELL: {
      fl_push_clip(x, y, w, h);
      const bool selected = row_selected(row);
      // Without the focus the current row is shown paler.
      const Fl_Color marked = Fl::focus() == this ? selection_color()
                                                  : fl_color_average(selection_color(), FL_BACKGROUND2_COLOR, 0.45f);
      fl_color(selected ? marked : FL_BACKGROUND2_COLOR);
      fl_rectf(x, y, w, h);
      fl_color(selected ? fl_contrast(FL_FOREGROUND_COLOR, marked) : FL_FOREGROUND_COLOR);
      fl_font(FL_HELVETICA, kTextSize);
      fl_draw(cell(row, col).c_str(), x + 4, y, w - 8, h, FL_ALIGN_LEFT, nullptr, 0);
      fl_color(FL_LIGHT2);
      fl_line(x, y + h - 1, x + w - 1, y + h - 1);
      fl_line(x + w - 1, y, x + w - 1, y + h - 1);
      // The focus mark: a dotted line round the current row.
      if (selected && Fl::focus() == this) {
        fl_color(fl_contrast(FL_FOREGROUND_COLOR, selection_color()));
        fl_line_style(FL_DOT);
        fl_line(x, y, x + w - 1, y);
        fl_line(x, y + h - 2, x + w - 1, y + h - 2);
        if (col == 0) fl_line(x, y, x, y + h - 2);
        if (col == cols() - 1) fl_line(x + w - 2, y, x + w - 2, y + h - 2);
        fl_line_style(0);
      }
      fl_pop_clip();
      return;
    }
    default:
      return;
  }
}

bool BrowserTable::type_ahead() {
  const char* text = Fl::event_text();
  if (!text || static_cast<unsigned char>(text[0]) < ' ' || text[0] == 0x7f) return false;
  const std::optional<std::string> typed_text = typed(text);
  if (!typed_text) return false;
  if (Przegladarka* browser = model_.get(); browser && !browser->typeCharacter(*typed_text)) fl_beep();
  show_changes();
  return true;
}

// The whole texts of the row under the mouse, as a tooltip, where a cell
// of it is cut.
void BrowserTable::show_tip() {
  int row = -1, col = -1;
  ResizeFlag flag = RESIZE_NONE;
  if (cursor2rowcol(row, col, flag) != CONTEXT_CELL) return;
  fl_font(FL_HELVETICA, kTextSize);
  std::vector<std::string> texts;
  std::vector<int> room;
  for (int c = 0; c < cols(); ++c) {
    texts.push_back(cell(row, c));
    room.push_back(col_width(c) - 8);
  }
  const std::string whole =
      row_tip(texts, room, [](const std::string& text) { return static_cast<int>(std::ceil(fl_width(text.c_str()))); });
  if (whole != tip_) {
    tip_ = whole;
    copy_tooltip(tip_.empty() ? nullptr : tip_.c_str());
  }
}

int BrowserTable::handle(int event) {
  switch (event) {
    case FL_PUSH: {
      int row = -1, col = -1;
      ResizeFlag flag = RESIZE_NONE;
      if (cursor2rowcol(row, col, flag) != CONTEXT_CELL) break;
      take_focus();
      const auto at = static_cast<std::size_t>(row) + 1;
      if (Przegladarka* browser = model_.get()) browser->select(at);
      show_changes();
      if (Przegladarka* browser = model_.get(); browser && Fl::event_clicks() > 0) browser->pick(at);
      show_changes();
      return 1;
    }
    case FL_FOCUS:
    case FL_UNFOCUS:
      redraw();
      return 1;
    case FL_MOVE:
      show_tip();
      break;
    case FL_KEYBOARD: {
      Przegladarka* browser = model_.get();
      if (!browser) break;
      // With Ctrl or Alt held the key is the window's (Ctrl+Down, Ctrl+F).
      if (Fl::event_state() & (FL_CTRL | FL_ALT | FL_META)) return 0;
      if (type_ahead()) return 1;
      // The keys that move or pick go to the model, through the window.
      switch (Fl::event_key()) {
        case FL_Up:
        case FL_Down:
        case FL_Page_Up:
        case FL_Page_Down:
        case FL_Home:
        case FL_End:
        case FL_Enter:
        case FL_KP_Enter:
          if (auto* view = static_cast<WindowView*>(window())) view->give_key();
          return 1;
        default: break;
      }
      break;
    }
    default:
      break;
  }
  return Fl_Table_Row::handle(event);
}

namespace {

class BrowserView final : public ControlViewOf<Przegladarka> {
 public:
  BrowserView(Przegladarka& model, WindowView& window) : ControlViewOf(model), table_(new BrowserTable(model)) {
    window.add(table_);
  }
  void show(Przegladarka&, const PixelRect& rect) override { table_->show_model(rect); }
  Fl_Widget* focus_widget() override { return table_; }

 private:
  BrowserTable* table_;
};

}  // namespace

std::unique_ptr<ControlView> make_browser_view(Przegladarka& model, WindowView& window) {
  return std::make_unique<BrowserView>(model, window);
}

}  // namespace tlumacz::ui::fltk
