// Labels, frames, buttons, button rows, text fields, read-only texts of
// several lines, drop-down lists and info buttons.
#include "host/ui/controls.hpp"

#include <algorithm>

#include "host/messages.hpp"
#include "host/ui/input.hpp"
#include "host/ui/screen.hpp"

namespace tlumacz::ui {
namespace {

// Builds the simple controls and turns a person's input into changes of their state. Setters in
// code store a value and call changed(). Methods that act for the user ask detail::begin_input
// first and do nothing when it refuses; then they change the state, and only as the last step hand
// a callback to Screen::dispatch. That order matters, since a callback may destroy the control it
// came from.
constexpr Size kButtonSize{100, 25};
// A button's width of 100 plus a gap of 10.
constexpr double kButtonPitch = 110;

}  // namespace

void Napis::init(Control& parent, std::optional<Point> position, std::string_view text) {
  caption_ = std::string(text);
  attach(parent, position, std::nullopt);
}

void Napis::setCaption(std::string_view text) {
  // An equal text returns before changed(), so setting the same caption repeatedly costs no
  // update.
  if (caption_ == text) return;
  caption_ = std::string(text);
  changed();
}

void Ramka::init(Control& parent, std::optional<Point> position, std::optional<Size> size) {
  attach(parent, position, size);
}

void PrzyciskZIkona::init(Control& parent, std::optional<Point> position,
                          std::optional<Size> size, std::string_view caption, int picture) {
  caption_ = std::string(caption);
  picture_ = picture;
  attach(parent, position, size);
}

void PrzyciskZIkona::ustawSkrotKlawiszowy(int key_code) {
  shortcut_ = key_code;
  changed();
}

bool PrzyciskZIkona::press() {
  // Checked before setFocus, so a refused press leaves the focus where it was.
  if (!detail::begin_input(*this)) return false;
  setFocus();
  run_action();
  return true;
}

bool PrzyciskZIkona::keyPressed(int key_code) {
  if (key_code != key::kEnter && key_code != key::kSpace) return false;
  return press();
}

void PrzyciskZIkona::run_action() {
  // A shortcut comes here without press(), so the focus has not moved and a field being typed in
  // may hold its text only in its edit buffer. Committing first lets the action read that text
  // with getData.
  window().commit_focused_field();
  // A copy: the action may destroy the window, and with it this button.
  const Callback action = activate;
  Screen::instance().dispatch(action);
}

void RamkaPrzyciskow::init(Control& parent) { attach(parent, std::nullopt, std::nullopt); }

PrzyciskZIkona* RamkaPrzyciskow::dodaj(std::string_view caption, int picture,
                                       const Value& help_number, Callback action) {
  // Made without a position: rozmiesc or the caller has to place it. buttons_ holds plain pointers
  // in the order added, which is the order rozmiesc uses.
  PrzyciskZIkona* button =
      class_of<PrzyciskZIkona>().new_(*this, std::nullopt, kButtonSize, caption, picture);
  button->help = help_number;
  button->activate = std::move(action);
  buttons_.push_back(button);
  return button;
}

// In a frame 35 high the buttons get y = (35 - 25) / 2 = 5; a height of 20 would give -2.5, which
// is raised to 0. The third button starts at x = 10 + 2 * 110 = 230.
void RamkaPrzyciskow::rozmiesc() {
  // Centred in the frame's height when it has one, else 10 above its bottom.
  const double y = size() ? std::max(0.0, (size()->height - kButtonSize.height) / 2) : 10;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i]->setPos({10 + static_cast<double>(i) * kButtonPitch, y});
    // A button that already has a size keeps it, but the step to the next one stays 110.
    if (!buttons_[i]->size()) buttons_[i]->setSize(kButtonSize);
  }
}

void PoleTekstowe::init(Control& parent, std::optional<Point> position, std::optional<Size> size,
                        const Value&) {
  attach(parent, position, size);
}

// Works on a field that already exists and returns it, so that calls such as wymagane() can be
// chained.
PoleTekstowe* PoleTekstowe::create(const Value& help_number) {
  help = help_number;
  changed();
  return this;
}

PoleTekstowe* PoleTekstowe::wymagane() {
  required_ = true;
  changed();
  return this;
}

void PoleTekstowe::disable() { set_enabled(false); }

// Sets both copies of the text, so a later commit() without typing in between stores the same
// value.
void PoleTekstowe::setData(std::string_view text) {
  value_ = std::string(text);
  edit_buffer_ = value_;
  keep_in_text();
  changed();
}

std::string PoleTekstowe::getData() const { return value_; }

// Positions count characters, not bytes, hence character_count and not size(). Each end is cut by
// itself, so a selection of 2 to 7 over a text of 4 becomes 2 to 4. Call it after each change of
// the buffer, the selection or the scroll position: typeAtCaret indexes characters by these
// values.
void PoleTekstowe::keep_in_text() {
  const std::size_t length = detail::character_count(edit_buffer_);
  selection_ = {std::min(selection_.start, length), std::min(selection_.end, length)};
  scroll_ = std::min(scroll_, length);
}

bool PoleTekstowe::select(std::size_t start, std::size_t end) {
  if (!detail::begin_input(*this)) return false;
  setFocus();
  selection_ = {start, end};
  keep_in_text();
  changed();
  return true;
}

void PoleTekstowe::scrollTo(std::size_t first) {
  if (!detail::begin_input(*this)) return;
  scroll_ = first;
  keep_in_text();
  changed();
}

void PoleTekstowe::type(std::string_view text) {
  if (!detail::begin_input(*this)) return;
  setFocus();
  // Only the edit buffer changes; getData returns the old value until commit() runs.
  edit_buffer_ = std::string(text);
  const std::size_t length = detail::character_count(edit_buffer_);
  selection_ = {length, length};
  keep_in_text();
  changed();
  const Callback after = edited;
  Screen::instance().dispatch(after);
}

void PoleTekstowe::typeAtCaret(std::string_view text) {
  if (!detail::begin_input(*this)) return;
  setFocus();
  // The selection may run backwards, so its ends are put in order first. With "abcd" selected from
  // 3 to 1, typing "X" keeps "a" and "d", gives "aXd" and puts the caret at 2.
  const std::size_t from = std::min(selection_.start, selection_.end);
  const std::size_t to = std::max(selection_.start, selection_.end);
  // These are views, so the new text is built in a string of its own and edit_buffer_ is replaced
  // only after the last of them has been read.
  const std::vector<std::string_view> old = detail::characters(edit_buffer_);
  std::string typed;
  for (std::size_t i = 0; i < from; ++i) typed += old[i];
  typed += text;
  const std::size_t caret = detail::character_count(typed);
  for (std::size_t i = to; i < old.size(); ++i) typed += old[i];
  edit_buffer_ = std::move(typed);
  selection_ = {caret, caret};
  keep_in_text();
  changed();
  const Callback after = edited;
  Screen::instance().dispatch(after);
}

// Asks no begin_input and takes no focus, so it also works while the user could not type here.
void PoleTekstowe::selectAll() {
  selection_ = {0, detail::character_count(edit_buffer_)};
  changed();
}

bool PoleTekstowe::keyPressed(int key_code) {
  const bool extend = (key_code & key::kShift) != 0;
  const std::size_t length = detail::character_count(edit_buffer_);
  // The end of the selection is the caret and moves; the start is the anchor that Shift leaves in
  // place.
  const std::size_t caret = selection_.end;
  // Without Shift an arrow ends a selection at its side.
  const bool selected = !extend && selection_.start != selection_.end;
  std::size_t to = caret;
  // Shift is masked out so that one set of cases serves both forms. With 2 to 5 selected, Left
  // goes to 2 and Right to 5, while Shift+Left gives 2 to 4. At either end of the text the caret
  // stays put.
  switch (key_code & ~key::kShift) {
    case key::kLeft:
      to = selected ? std::min(selection_.start, caret) : (caret > 0 ? caret - 1 : 0);
      break;
    case key::kRight:
      to = selected ? std::max(selection_.start, caret) : std::min(caret + 1, length);
      break;
    case key::kHome: to = 0; break;
    case key::kEnd: to = length; break;
    // Returns before the selection is touched, telling the caller that the key was not used.
    default: return false;
  }
  selection_ = {extend ? selection_.start : to, to};
  changed();
  return true;
}

void PoleWielowierszowe::init(Control& parent, std::optional<Point> position,
                              std::optional<Size> size) {
  attach(parent, position, size);
}

void PoleWielowierszowe::setText(std::string_view text) {
  if (text_ == text) return;
  text_ = std::string(text);
  changed();
}

void PoleZwijane::init(Control& parent, std::optional<Point> position, std::optional<Size> size) {
  attach(parent, position, size);
}

PoleZwijane* PoleZwijane::create() { return this; }

void PoleZwijane::addItem(std::string_view text) {
  items_.emplace_back(text);
  changed();
}

void PoleZwijane::ustawZawartosc(std::string_view text) {
  content_ = std::string(text);
  changed();
}

bool PoleZwijane::pick(std::string_view entry) {
  // The entry must match exactly, and is looked up before any input begins, so an unknown one
  // moves no focus.
  if (std::find(items_.begin(), items_.end(), entry) == items_.end()) return false;
  if (!detail::begin_input(*this)) return false;
  setFocus();
  content_ = std::string(entry);
  changed();
  const Callback selected = itemSelected;
  Screen::instance().dispatch(selected);
  return true;
}

void PrzyciskInfo::init(Control& field, std::string_view text) {
  text_ = std::string(text);
  // Starts 5 beyond the field's width: x = 125 for a field 120 wide. The width is read once, so
  // the field needs its final size before this call.
  attach(field, Point{field.currentSize().width + 5, 0}, Size{20, 20});
}

void PrzyciskInfo::press() {
  if (!detail::begin_input(*this)) return;
  setFocus();
  // The event captures its own copy of the text, so it does not depend on the button still
  // existing.
  const std::string text = text_;
  Screen::instance().dispatch([text] { host::message_sink().notice("", text); });
}

}  // namespace tlumacz::ui
