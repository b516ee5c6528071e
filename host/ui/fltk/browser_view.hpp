// The browser's widget: a table with the model browser's columns, two-line
// headings, and the rows of its aArray; row selection by mouse and keyboard,
// and a double click or Enter picking the row.
#pragma once

#include <FL/Fl_Table_Row.H>

#include <functional>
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
  // Run with a 1-based row when a person moves to it and when a person picks
  // it; by default the model browser's select and pick.
  std::function<void(std::size_t)> on_select;
  std::function<void(std::size_t)> on_pick;

  Przegladarka* model() const { return model_.get(); }
  int handle(int event) override;
  void resize(int x, int y, int w, int h) override;

 protected:
  void draw_cell(TableContext context, int row, int col, int x, int y, int w, int h) override;

 private:
  const std::string& cell(int row, int col);
  void fit_columns();
  void move_to(int row);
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
