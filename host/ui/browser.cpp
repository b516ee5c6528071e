// The browser: rows of aArray in columns, the current row and row picks.
#include <algorithm>

#include "host/charset.hpp"
#include "host/ui/controls.hpp"
#include "host/ui/input.hpp"
#include "host/ui/screen.hpp"

namespace tlumacz::ui {

void Przegladarka::init(Control& parent, std::optional<Point> position,
                        std::optional<Size> size) {
  attach(parent, position, size);
}

void Przegladarka::addColumn(Callback value, double width, std::string_view heading,
                             const Value&, const Value&, int number, std::string_view type) {
  // The two unnamed arguments are dropped. The value callback is only stored here; cells() runs it
  // later.
  columns_.push_back(Column{std::move(value), width, std::string(heading), number, std::string(type)});
  changed();
}

Przegladarka* Przegladarka::create() {
  refreshAll();
  return this;
}

void Przegladarka::refreshAll() {
  // Rows read from elsewhere come back here with fill unset.
  if (fill) {
    fill();
    return;
  }
  if (aArray.empty()) {
    current_row_ = 0;
    wiersz = host::Nothing{};
  } else {
    current_row_ = std::clamp<std::size_t>(current_row_, 1, aArray.size());
    wiersz = aArray[current_row_ - 1];
  }
  changed();
}

std::vector<std::vector<std::string>> Przegladarka::cells() {
  std::vector<std::vector<std::string>> shown;
  // Column callbacks take no arguments and read their row from wiersz, so it stands for each row
  // in turn.
  const Value kept = wiersz;
  for (const Value& row : aArray) {
    wiersz = row;
    std::vector<std::string> line;
    for (const Column& column : columns_) line.push_back(detail::shown_text(column.value()));
    shown.push_back(std::move(line));
  }
  wiersz = kept;
  return shown;
}

std::string Przegladarka::element(std::size_t n) const {
  // n is unsigned, so 0 must be turned away before n - 1 wraps round.
  if (!wiersz.is_array() || n < 1 || n > wiersz.array().size()) return {};
  return detail::shown_text(wiersz.array()[n - 1]);
}

void Przegladarka::set_row(std::size_t index) {
  current_row_ = index;
  wiersz = aArray[index - 1];
  changed();
  if (currentRowChanged) currentRowChanged();
}

void Przegladarka::setCurrentRow(std::size_t index) {
  if (aArray.empty()) return;
  set_row(std::clamp<std::size_t>(index, 1, aArray.size()));
}

bool Przegladarka::keyPressed(int key_code) {
  constexpr std::size_t kPage = 10;
  const std::size_t rows = aArray.size();
  const std::size_t current = current_row_;
  if (rows == 0) return false;
  switch (key_code) {
    case key::kUp: return select(current > 1 ? current - 1 : 1);
    case key::kDown: return select(std::min(current + 1, rows));
    case key::kPageUp: return select(current > kPage ? current - kPage : 1);
    case key::kPageDown: return select(std::min(current + kPage, rows));
    case key::kHome: return select(1);
    case key::kEnd: return select(rows);
    case key::kEnter: return current > 0 && pick(current);
    default: return false;
  }
}

bool Przegladarka::typeAhead(std::string_view text) {
  if (text.empty() || aArray.empty() || columns_.empty()) return false;
  const std::string wanted = host::fold_for_search(text);
  const std::vector<std::vector<std::string>> shown = cells();
  const std::size_t rows = shown.size();
  // One character goes on past the current row; a longer text may still
  // match it.
  const std::size_t first =
      current_row_ == 0 ? 1 : wanted.size() > 1 ? current_row_ : current_row_ + 1;
  for (std::size_t step = 0; step < rows; ++step) {
    const std::size_t index = (first + rows - 1 + step) % rows + 1;
    if (host::fold_for_search(shown[index - 1].front()).starts_with(wanted)) return select(index);
  }
  return false;
}

bool Przegladarka::typeCharacter(std::string_view character) {
  if (character.empty()) return false;
  const double now = Screen::instance().seconds();
  if (now - typed_at_ > 1.0) typed_.clear();
  typed_at_ = now;
  typed_ += character;
  if (typeAhead(typed_)) return true;
  typed_ = std::string(character);
  return typeAhead(typed_);
}

bool Przegladarka::select(std::size_t index) {
  // Checked before begin_input, so a bad index neither raises the window nor moves the focus.
  if (index < 1 || index > aArray.size()) return false;
  if (!detail::begin_input(*this)) return false;
  setFocus();
  set_row(index);
  return true;
}

bool Przegladarka::pick(std::size_t index) {
  if (!select(index)) return false;
  // A copy, because the callback may destroy this browser.
  const Callback selected = itemSelected;
  Screen::instance().dispatch(selected);
  return true;
}

}  // namespace tlumacz::ui
