// The browser's widget: a table with the model browser's columns, two-line
// headings, and the rows of its aArray. A click selects a row and a double
// click picks it; the keys that move and pick, and typed characters, go to
// the model browser.
#pragma once

#include <FL/Fl_Table_Row.H>

#include <optional>
#include <string>
#include <vector>

#include "host/ui/fltk/views.hpp"

namespace tlumacz::ui::fltk {

class BrowserTable final : public Fl_Table_Row {
 public:
  explicit BrowserTable(Przegladarka& model);

  // Shows the model browser's columns, rows and current row at rect.
  void show_model(const PixelRect& rect);

  Przegladarka* model() const { return model_.get(); }
  int handle(int event) override;
  void resize(int x, int y, int w, int h) override;

 protected:
  void draw_cell(TableContext context, int row, int col, int x, int y, int w, int h) override;

 private:
  const std::string& cell(int row, int col);
  void fit_columns();
  // Scrolls the current row into view where it is not.
  void keep_current_in_view();
  // Shows the model anew after a call to it.
  void show_changes();
  // Typing a character: the model's type-ahead; false for a key that types
  // nothing.
  bool type_ahead();
  void show_tip();

  Ref<Przegladarka> model_;
  std::vector<std::optional<std::vector<std::string>>> rows_;
  std::vector<std::string> headings_;
  std::vector<double> widths_;
  std::size_t applied_row_ = 0;
  std::string tip_;
};

std::unique_ptr<ControlView> make_browser_view(Przegladarka& model, WindowView& window);

}  // namespace tlumacz::ui::fltk
