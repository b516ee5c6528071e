// The views of labels, frames, button rows, buttons, info buttons, text
// fields, read-only texts of several lines and drop-down lists as native
// controls, and the one place that picks a control's view.
#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include <algorithm>

#include "host/ui/win32/edge.hpp"
#include "host/ui/win32/views.hpp"

namespace tlumacz::ui::win32 {
namespace {

constexpr int kLabelHeight = 20;
constexpr int kLineHeight = 16;
constexpr int kDropDownHeight = 22;
constexpr Size kDefaultButton{100, 25};
const COLORREF kRequiredColour = RGB(255, 250, 215);

void place(HWND hwnd, const PixelRect& r) {
  RECT now;
  GetWindowRect(hwnd, &now);
  MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&now), 2);
  if (now.left != r.x || now.top != r.y || now.right - now.left != r.w || now.bottom - now.top != r.h) {
    SetWindowPos(hwnd, nullptr, r.x, r.y, r.w, r.h, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void set_text(HWND hwnd, const std::wstring& text) {
  if (text != window_text(hwnd)) SetWindowTextW(hwnd, text.c_str());
}

void set_enabled(HWND hwnd, bool enabled) {
  if (static_cast<bool>(IsWindowEnabled(hwnd)) != enabled) EnableWindow(hwnd, enabled);
}

}  // namespace

void show_as_default(HWND button, bool is_default) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(button, GWL_STYLE));
  const DWORD type = is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
  if ((style & BS_TYPEMASK) == type) return;
  SendMessageW(button, BM_SETSTYLE, (style & 0xFFFF & ~BS_TYPEMASK) | type, TRUE);
}

wchar_t mnemonic_letter(wchar_t character) {
  if (character >= L'a' && character <= L'z') return static_cast<wchar_t>(character - L'a' + L'A');
  if ((character >= L'A' && character <= L'Z') || (character >= L'0' && character <= L'9')) return character;
  return 0;
}

std::wstring with_mnemonic(const std::wstring& caption, std::size_t index) {
  std::wstring text;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (i == index) text.push_back(L'&');
    if (caption[i] == L'&') text.push_back(L'&');
    text.push_back(caption[i]);
  }
  return text;
}

namespace {

class LabelView final : public ControlViewOf<Napis> {
 public:
  LabelView(Napis& model, WindowView& window)
      : ControlViewOf(model), window_(window), static_(window.add(L"STATIC", SS_LEFT | SS_NOPREFIX)) {}
  void show(Napis& model, const PixelRect& rect) override {
    // A sized label shows the lines it has room for, broken at blanks.
    const std::wstring text = model.size() ? fitted(model.caption(), rect) : wide_of(model.caption(), true);
    set_text(static_, text);
    PixelRect r = rect;
    if (!model.size()) {
      // Unsized, the label grows upward and rightward from its position.
      HDC dc = GetDC(static_);
      HGDIOBJ kept = SelectObject(dc, window_.views().font());
      RECT measured{0, 0, 0, 0};
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_CALCRECT | DT_NOPREFIX);
      SelectObject(dc, kept);
      ReleaseDC(static_, dc);
      const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), L'\n'));
      r.w = measured.right + 4;
      r.h = lines == 1 ? kLabelHeight : std::max<int>(measured.bottom, lines * kLineHeight);
      r.y -= r.h;
      if (lines == 1) SetWindowLongPtrW(static_, GWL_STYLE, GetWindowLongPtrW(static_, GWL_STYLE) | SS_CENTERIMAGE);
    }
    place(static_, r);
  }
  HWND focus_hwnd() const override { return nullptr; }
  HWND hwnd() const override { return static_; }

 private:
  std::wstring fitted(const std::string& caption, const PixelRect& rect) const {
    HDC dc = GetDC(static_);
    HGDIOBJ kept = SelectObject(dc, window_.views().font());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const auto width = [dc](const std::string& utf8) {
      const std::wstring wide = wide_of_utf8(utf8);
      SIZE size{};
      GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
      return static_cast<int>(size.cx);
    };
    const int lines = metrics.tmHeight > 0 ? rect.h / metrics.tmHeight : 1;
    std::wstring text;
    for (wchar_t c : wide_of_utf8(fit_lines(readable_utf8(caption), rect.w, lines, width))) {
      if (c == L'\n') text.push_back(L'\r');
      text.push_back(c);
    }
    SelectObject(dc, kept);
    ReleaseDC(static_, dc);
    return text;
  }
  WindowView& window_;
  HWND static_;
};

class FrameView final : public ControlViewOf<Ramka> {
 public:
  FrameView(Ramka& model, WindowView& window)
      : ControlViewOf(model), box_(window.add(L"BUTTON", BS_GROUPBOX)) {}
  void show(Ramka&, const PixelRect& rect) override {
    // Beneath the controls that it holds, which are made after it.
    if (GetWindow(box_, GW_HWNDLAST) != box_) {
      SetWindowPos(box_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    place(box_, rect);
  }
  HWND focus_hwnd() const override { return nullptr; }
  HWND hwnd() const override { return box_; }

 private:
  HWND box_;
};

// A row of buttons shows nothing of its own.
class ButtonRowView final : public ControlViewOf<RamkaPrzyciskow> {
 public:
  explicit ButtonRowView(RamkaPrzyciskow& model) : ControlViewOf(model) {}
  void show(RamkaPrzyciskow&, const PixelRect&) override {}
  HWND focus_hwnd() const override { return nullptr; }
};

class ButtonView final : public ControlViewOf<PrzyciskZIkona> {
 public:
  ButtonView(PrzyciskZIkona& model, WindowView& window)
      : ControlViewOf(model), window_(window), button_(window.add(L"BUTTON", BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP)) {}
  void show(PrzyciskZIkona& model, const PixelRect& rect) override {
    set_text(button_, window_.mnemonic_caption(model));
    const std::string hint = button_hint(model);
    if (hint != hint_) {
      hint_ = hint;
      window_.set_hint(button_, hint_);
    }
    PixelRect r = rect;
    if (!model.size()) {
      r = to_pixels({}, kDefaultButton, 0);
      r.x = rect.x;
      r.y = rect.y - r.h;
    }
    set_enabled(button_, model.enabled());
    show_as_default(button_, window_.shown_default() == &model);
    place(button_, r);
  }
  HWND focus_hwnd() const override { return button_; }
  void command(HWND, int code) override {
    PrzyciskZIkona* button = control();
    if (button && code == BN_CLICKED) button->press();
  }

 private:
  WindowView& window_;
  HWND button_;
  std::string hint_;
};

class InfoButtonView final : public ControlViewOf<PrzyciskInfo> {
 public:
  InfoButtonView(PrzyciskInfo& model, WindowView& window)
      : ControlViewOf(model), window_(window), button_(window.add(L"BUTTON", BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP, 0, L"i")) {}
  void show(PrzyciskInfo& model, const PixelRect& rect) override {
    PixelRect r = rect;
    // Beside the part of its field that a person sees.
    if (Control* field = model.parent()) {
      if (ControlView* view = window_.view_of(*field); view && view->hwnd()) {
        RECT shown;
        GetWindowRect(view->hwnd(), &shown);
        MapWindowPoints(HWND_DESKTOP, window_.hwnd(), reinterpret_cast<POINT*>(&shown), 2);
        const int h = shown.bottom - shown.top;
        r = {shown.right + 5, shown.top, h, h};
      }
    }
    set_enabled(button_, model.enabled());
    place(button_, r);
  }
  HWND focus_hwnd() const override { return button_; }
  void command(HWND, int code) override {
    PrzyciskInfo* info = control();
    if (info && code == BN_CLICKED) info->press();
  }

 private:
  WindowView& window_;
  HWND button_;
};

class InputView final : public ControlViewOf<PoleTekstowe> {
 public:
  InputView(PoleTekstowe& model, WindowView& window)
      : ControlViewOf(model),
        edit_(window.add(L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE)),
        required_(CreateSolidBrush(kRequiredColour)) {}
  ~InputView() override { DeleteObject(required_); }
  void show(PoleTekstowe& field, const PixelRect& rect) override {
    // Placed first: a selection given to a control not yet sized scrolls
    // its text out of sight, to keep the caret at its end in view.
    place(edit_, rect);
    // Only a change of the model's text is shown: what a person is typing
    // reaches the model on EN_CHANGE, after the control's own EN_UPDATE.
    if (field.editBuffer() != shown_) {
      shown_ = field.editBuffer();
      const std::wstring text = wide_of(shown_);
      DWORD at = 0;
      SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&at), 0);
      applying_ = true;
      SetWindowTextW(edit_, text.c_str());
      applying_ = false;
      at = std::min<DWORD>(at, static_cast<DWORD>(text.size()));
      SendMessageW(edit_, EM_SETSEL, at, at);
    }
    // The model's selection is given only where the model moved it.
    if (field.selection() != applied_) {
      applied_ = field.selection();
      const std::wstring text = window_text(edit_);
      SendMessageW(edit_, EM_SETSEL, units_of(text, applied_.start), units_of(text, applied_.end));
    }
    // A disabled field is greyed and read-only; a required one is tinted.
    set_enabled(edit_, field.enabled());
  }
  HWND focus_hwnd() const override { return edit_; }
  HBRUSH colour(HDC dc) override {
    PoleTekstowe* field = control();
    if (!field || !field->required()) return nullptr;
    SetBkColor(dc, kRequiredColour);
    return required_;
  }
  void command(HWND, int code) override {
    PoleTekstowe* field = control();
    if (!field || applying_ || code != EN_CHANGE) return;
    if (std::optional<std::string> text = host_of(window_text(edit_))) {
      field->type(*text);
      shown_ = field->editBuffer();
      input_done();
      return;
    }
    // The host character set cannot hold what was typed: it is refused.
    MessageBeep(MB_OK);
    DWORD at = 0;
    SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&at), 0);
    applying_ = true;
    SetWindowTextW(edit_, wide_of(field->editBuffer()).c_str());
    applying_ = false;
    at = at > 0 ? at - 1 : 0;
    SendMessageW(edit_, EM_SETSEL, at, at);
    input_done();
  }
  // Tells the model where the caret and the selection are now (the edit
  // control gives them from left to right) and how far the text is scrolled.
  void input_done() override {
    PoleTekstowe* field = control();
    if (!field) return;
    DWORD start = 0, end = 0;
    SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const std::wstring text = window_text(edit_);
    applied_ = {characters_of(text, start), characters_of(text, end)};
    if (field->selection() != applied_) field->select(applied_.start, applied_.end);
    // The character at the field's left edge.
    const LRESULT at = SendMessageW(edit_, EM_CHARFROMPOS, 0, MAKELPARAM(1, 1));
    const std::size_t first = at < 0 ? 0 : characters_of(text, LOWORD(at));
    if (first != field->scroll()) field->scrollTo(first);
  }

 private:
  // Characters and UTF-16 units of the edit control's text: a character
  // beyond the basic plane takes two units.
  static WPARAM units_of(const std::wstring& text, std::size_t characters) {
    std::size_t at = 0;
    for (; characters > 0 && at < text.size(); --characters) at += is_high_surrogate(text[at]) ? 2 : 1;
    return std::min(at, text.size());
  }
  static std::size_t characters_of(const std::wstring& text, DWORD units) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < std::min<std::size_t>(units, text.size()); ++count) {
      at += is_high_surrogate(text[at]) ? 2 : 1;
    }
    return count;
  }
  static bool is_high_surrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
  HWND edit_;
  HBRUSH required_;
  std::string shown_;
  PoleTekstowe::Selection applied_;
  bool applying_ = false;
};

// A read-only text of several lines: an edit control that wraps at word
// boundaries, scrolls with its bar and takes the focus, so that a person can
// read a text of any length and select and copy it, but not change it.
class TextOfLinesView final : public ControlViewOf<PoleWielowierszowe> {
 public:
  TextOfLinesView(PoleWielowierszowe& model, WindowView& window)
      : ControlViewOf(model),
        edit_(window.add(L"EDIT", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP,
                         WS_EX_CLIENTEDGE)) {}
  void show(PoleWielowierszowe& field, const PixelRect& rect) override {
    place(edit_, rect);
    set_text(edit_, wide_of(field.text(), true));
    set_enabled(edit_, field.enabled());
  }
  HWND focus_hwnd() const override { return edit_; }

 private:
  HWND edit_;
};

// A drop-down list. Its native height holds the opened list, as the
// model's does; a person sees its top line. Closed, it keeps the platform's
// keys: Up, Down and a first letter change the choice, and Enter goes to the
// window (its default button); while the list is open it takes every key
// (Escape closes it, not the window).
class DropDownView final : public ControlViewOf<PoleZwijane> {
 public:
  DropDownView(PoleZwijane& model, WindowView& window)
      : ControlViewOf(model), combo_(window.add(L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)) {}
  void show(PoleZwijane& field, const PixelRect& rect) override {
    const bool items_changed = field.items() != items_;
    if (items_changed) {
      items_ = field.items();
      SendMessageW(combo_, CB_RESETCONTENT, 0, 0);
      for (const std::string& item : items_) {
        SendMessageW(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide_of(item).c_str()));
      }
    }
    // A content that is not an entry shows as no entry chosen. It is given
    // only where the model changed it: while a person picks, the combo box
    // shows the new entry before it tells of it (CBN_SELENDOK, then
    // CBN_SELCHANGE), and the model's old content must not undo it.
    if (field.pobierzZawartosc() != applied_ || items_changed) {
      applied_ = field.pobierzZawartosc();
      const auto at = std::find(items_.begin(), items_.end(), applied_);
      const LRESULT index = at == items_.end() ? -1 : at - items_.begin();
      if (SendMessageW(combo_, CB_GETCURSEL, 0, 0) != index) SendMessageW(combo_, CB_SETCURSEL, index, 0);
    }
    set_enabled(combo_, field.enabled());
    PixelRect r = rect;
    r.h = std::max(r.h, kDropDownHeight);
    // Its window is only as high as its closed part: the height given is
    // kept here, and moving it would close an opened list.
    if (r != placed_) {
      placed_ = r;
      SetWindowPos(combo_, nullptr, r.x, r.y, r.w, r.h, SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  HWND focus_hwnd() const override { return combo_; }
  bool keeps_keys() const override { return SendMessageW(combo_, CB_GETDROPPEDSTATE, 0, 0) != 0; }
  void command(HWND, int code) override {
    PoleZwijane* field = control();
    if (!field || code != CBN_SELCHANGE) return;
    const LRESULT index = SendMessageW(combo_, CB_GETCURSEL, 0, 0);
    if (index >= 0 && static_cast<std::size_t>(index) < items_.size()) {
      applied_ = items_[static_cast<std::size_t>(index)];
      field->pick(applied_);
    }
  }

 private:
  HWND combo_;
  std::vector<std::string> items_;
  std::string applied_;
  PixelRect placed_{-1, -1, -1, -1};
};

// Picks the view of each kind of control.
class ViewMaker final : public ControlVisitor {
 public:
  explicit ViewMaker(WindowView& window) : window_(window) {}
  std::unique_ptr<ControlView> made;

  void visit(DrawingArea&) override {}
  void visit(Napis& label) override { made = std::make_unique<LabelView>(label, window_); }
  void visit(Ramka& frame) override { made = std::make_unique<FrameView>(frame, window_); }
  void visit(RamkaPrzyciskow& row) override { made = std::make_unique<ButtonRowView>(row); }
  void visit(PrzyciskZIkona& button) override { made = std::make_unique<ButtonView>(button, window_); }
  void visit(PrzyciskInfo& info) override { made = std::make_unique<InfoButtonView>(info, window_); }
  void visit(PoleTekstowe& field) override { made = std::make_unique<InputView>(field, window_); }
  void visit(PoleWielowierszowe& text) override { made = std::make_unique<TextOfLinesView>(text, window_); }
  void visit(PoleZwijane& list) override { made = std::make_unique<DropDownView>(list, window_); }
  void visit(Przegladarka& browser) override { made = make_browser_view(browser, window_); }
  void visit(PolePrzegladarki& picker) override { made = make_picker_view(picker, window_); }

 private:
  WindowView& window_;
};

}  // namespace

std::unique_ptr<ControlView> make_view(Control& model, WindowView& window) {
  ViewMaker maker(window);
  model.accept(maker);
  return std::move(maker.made);
}

}  // namespace tlumacz::ui::win32
