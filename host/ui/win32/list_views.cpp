// The browser as a list view in report mode (a row whose cell is cut shows
// its texts whole in a tooltip), and the picker field: a read-only value
// and a button that opens the model's list window.
#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "host/ui/win32/edge.hpp"
#include "host/ui/win32/views.hpp"

namespace tlumacz::ui::win32 {

namespace {

constexpr const wchar_t* kBrowserProperty = L"TlumaczBrowser";
// The room a list view's cell leaves round its text: a margin on each side.
constexpr int kCellMargins = 12;

BrowserList* browser_of(HWND hwnd) { return static_cast<BrowserList*>(GetPropW(hwnd, kBrowserProperty)); }

int line_height(HWND hwnd, HFONT font) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ kept = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, kept);
  ReleaseDC(hwnd, dc);
  return metrics.tmHeight;
}

}  // namespace

BrowserList::BrowserList(Przegladarka& model, HWND parent, Views& views)
    : model_(&model), views_(views), font_(views.font()) {
  list_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                          WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
                              LVS_SHOWSELALWAYS,
                          0, 0, 0, 0, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(list_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  constexpr DWORD kListStyle = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES;
  SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, kListStyle, kListStyle);
  make_tip(parent);
  header_ = reinterpret_cast<HWND>(SendMessageW(list_, LVM_GETHEADER, 0, 0));
  // The list view draws the headings (it is the header's parent), and the
  // header makes room for two lines where a heading has them.
  SetPropW(list_, kBrowserProperty, this);
  list_original_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(list_procedure)));
  if (header_) {
    SetPropW(header_, kBrowserProperty, this);
    header_original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(header_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(header_procedure)));
  }
}

BrowserList::~BrowserList() {
  if (tips_ && IsWindow(tips_)) DestroyWindow(tips_);
  if (header_ && IsWindow(header_)) {
    SetWindowLongPtrW(header_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(header_original_));
    RemovePropW(header_, kBrowserProperty);
  }
  if (IsWindow(list_)) {
    SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(list_original_));
    RemovePropW(list_, kBrowserProperty);
  }
}

// The row's tip is a tooltip of its own rather than the list view's info
// tip, which not every version of the common controls shows: one tool, the
// whole list, whose text is asked for each time it shows (the row under the
// mouse) and which is put away when the mouse moves to another row.
void BrowserList::make_tip(HWND parent) {
  tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
  if (!tips_) return;
  // A tip of several lines (a row's texts, one to a line) needs a width to
  // wrap at.
  SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, 600);
  TOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = list_;
  tool.uId = reinterpret_cast<UINT_PTR>(list_);
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

int BrowserList::row_under_mouse() const {
  LVHITTESTINFO hit{};
  GetCursorPos(&hit.pt);
  ScreenToClient(list_, &hit.pt);
  return static_cast<int>(SendMessageW(list_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

void BrowserList::follow_mouse() {
  const int row = row_under_mouse();
  if (row == tip_row_) return;
  tip_row_ = row;
  if (tips_) SendMessageW(tips_, TTM_POP, 0, 0);
}

void BrowserList::fill_tip(NMHDR& header) {
  auto& request = reinterpret_cast<NMTTDISPINFOW&>(header);
  tip_row_ = row_under_mouse();
  tip_text_.clear();
  const std::string tip = tip_row_ < 0 ? std::string() : tip_of(static_cast<std::size_t>(tip_row_));
  for (wchar_t c : wide_of_utf8(tip)) {
    if (c == L'\n') tip_text_.push_back(L'\r');
    tip_text_.push_back(c);
  }
  // An empty text shows no tip: where every text fits, none shows.
  request.lpszText = tip_text_.data();
}

LRESULT CALLBACK BrowserList::list_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  BrowserList* self = browser_of(hwnd);
  if (!self) return DefWindowProcW(hwnd, message, wparam, lparam);
  if (message == WM_MOUSEMOVE) self->follow_mouse();
  if (message == WM_NOTIFY) {
    auto& header = *reinterpret_cast<NMHDR*>(lparam);
    if (header.hwndFrom == self->tips_ && header.code == TTN_GETDISPINFOW) {
      self->fill_tip(header);
      return 0;
    }
  }
  if (message == WM_CHAR && wparam >= L' ' && wparam != 0x7f) {
    self->typed(static_cast<wchar_t>(wparam));
    return 0;
  }
  if (message == WM_DRAWITEM) {
    const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
    if (item.CtlType == ODT_HEADER) {
      self->draw_heading(item);
      return TRUE;
    }
  }
  return CallWindowProcW(self->list_original_, hwnd, message, wparam, lparam);
}

LRESULT CALLBACK BrowserList::header_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  BrowserList* self = browser_of(hwnd);
  if (!self) return DefWindowProcW(hwnd, message, wparam, lparam);
  const LRESULT result = CallWindowProcW(self->header_original_, hwnd, message, wparam, lparam);
  if (message == HDM_LAYOUT && self->heading_lines_ > 1 && result) {
    auto* layout = reinterpret_cast<HDLAYOUT*>(lparam);
    const int extra = (self->heading_lines_ - 1) * line_height(hwnd, self->font_);
    layout->pwpos->cy += extra;
    layout->prc->top += extra;
  }
  return result;
}

void BrowserList::typed(wchar_t character) {
  Przegladarka* browser = model();
  const std::optional<std::string> text = host_of(std::wstring_view(&character, 1));
  if (!browser || !text || !browser->typeCharacter(*text)) MessageBeep(MB_OK);
  views_.sync();
}

void BrowserList::draw_heading(const DRAWITEMSTRUCT& item) const {
  RECT r = item.rcItem;
  FillRect(item.hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(item.hDC, &r, BDR_RAISEDINNER, BF_RECT);
  if (item.itemID >= headings_.size()) return;
  const std::wstring& text = headings_[item.itemID];
  HGDIOBJ kept = SelectObject(item.hDC, font_);
  SetBkMode(item.hDC, TRANSPARENT);
  SetTextColor(item.hDC, GetSysColor(COLOR_BTNTEXT));
  RECT measured{0, 0, r.right - r.left - 12, 0};
  DrawTextW(item.hDC, text.c_str(), -1, &measured, DT_CALCRECT | DT_NOPREFIX);
  RECT inner{r.left + 6, r.top + (r.bottom - r.top - measured.bottom) / 2, r.right - 6, r.bottom};
  DrawTextW(item.hDC, text.c_str(), -1, &inner, DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(item.hDC, kept);
}

void BrowserList::show_model() {
  Przegladarka* browser = model_.get();
  if (!browser) return;
  applying_ = true;
  std::vector<std::wstring> headings;
  std::vector<double> widths;
  for (const auto& column : browser->columns()) {
    headings.push_back(wide_of(column.heading, true));
    widths.push_back(std::max(1.0, column.width));
  }
  if (headings != headings_) {
    headings_ = std::move(headings);
    heading_lines_ = 1;
    for (const std::wstring& heading : headings_) {
      heading_lines_ = std::max(heading_lines_, 1 + static_cast<int>(std::count(heading.begin(), heading.end(), L'\n')));
    }
    while (SendMessageW(list_, LVM_DELETECOLUMN, 0, 0)) {
    }
    for (std::size_t i = 0; i < headings_.size(); ++i) {
      LVCOLUMNW column{};
      column.mask = LVCF_TEXT | LVCF_WIDTH;
      column.pszText = headings_[i].data();
      column.cx = 50;
      SendMessageW(list_, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
      // Where a heading takes two lines, the list view draws them all.
      if (heading_lines_ > 1 && header_) {
        HDITEMW header_item{};
        header_item.mask = HDI_FORMAT;
        header_item.fmt = HDF_OWNERDRAW;
        SendMessageW(header_, HDM_SETITEMW, i, reinterpret_cast<LPARAM>(&header_item));
      }
    }
    // The list view lays out its header anew for its height.
    SetWindowPos(list_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    fitted_width_ = -1;
  }
  widths_ = std::move(widths);
  std::vector<std::vector<std::string>> rows = browser->cells();
  if (rows != rows_) {
    rows_ = std::move(rows);
    SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
    for (std::size_t r = 0; r < rows_.size(); ++r) {
      for (std::size_t c = 0; c < rows_[r].size(); ++c) {
        std::wstring text = wide_of(rows_[r][c]);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(r);
        item.iSubItem = static_cast<int>(c);
        item.pszText = text.data();
        SendMessageW(list_, c == 0 ? LVM_INSERTITEMW : LVM_SETITEMTEXTW, r, reinterpret_cast<LPARAM>(&item));
      }
    }
    applied_row_ = static_cast<std::size_t>(-1);
    fitted_width_ = -1;
  }
  fit_columns();
  const std::size_t current = browser->current_row();
  if (current != applied_row_) {
    applied_row_ = current;
    LVITEMW none{};
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    if (current > 0) {
      LVITEMW chosen{};
      chosen.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      chosen.state = LVIS_SELECTED | LVIS_FOCUSED;
      SendMessageW(list_, LVM_SETITEMSTATE, current - 1, reinterpret_cast<LPARAM>(&chosen));
      SendMessageW(list_, LVM_ENSUREVISIBLE, current - 1, FALSE);
    }
  }
  if (static_cast<bool>(IsWindowEnabled(list_)) != browser->enabled()) EnableWindow(list_, browser->enabled());
  applying_ = false;
}

void BrowserList::keep_current_in_view() {
  if (applied_row_ > 0 && applied_row_ != static_cast<std::size_t>(-1)) {
    SendMessageW(list_, LVM_ENSUREVISIBLE, applied_row_ - 1, FALSE);
  }
}

void BrowserList::fit_columns() {
  RECT client;
  GetClientRect(list_, &client);
  if (widths_.empty() || client.right == fitted_width_) return;
  fitted_width_ = client.right;
  // The columns share the width in the proportions of their model widths.
  const int inner = std::max(1, static_cast<int>(client.right));
  const double total = std::accumulate(widths_.begin(), widths_.end(), 0.0);
  int used = 0;
  for (std::size_t i = 0; i < widths_.size(); ++i) {
    const int width = i + 1 == widths_.size() ? inner - used
                                               : static_cast<int>(std::lround(inner * widths_[i] / total));
    SendMessageW(list_, LVM_SETCOLUMNWIDTH, i, std::max(10, width));
    used += width;
  }
}

std::string BrowserList::tip_of(std::size_t row) const {
  if (row >= rows_.size()) return {};
  std::vector<std::string> texts;
  std::vector<int> room;
  for (std::size_t c = 0; c < rows_[row].size(); ++c) {
    texts.push_back(cell_text(rows_[row][c]));
    room.push_back(static_cast<int>(SendMessageW(list_, LVM_GETCOLUMNWIDTH, c, 0)) - kCellMargins);
  }
  HDC dc = GetDC(list_);
  HGDIOBJ kept = SelectObject(dc, font_);
  const std::string tip = ui::row_tip(texts, room, [dc](const std::string& text) {
    const std::wstring wide = wide_of_utf8(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    return static_cast<int>(size.cx);
  });
  SelectObject(dc, kept);
  ReleaseDC(list_, dc);
  return tip;
}

void BrowserList::notify(const NMHDR& header) {
  if (header.hwndFrom != list_ || applying_) return;
  if (header.code == LVN_ITEMCHANGED) {
    const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
    if ((change.uNewState & LVIS_SELECTED) && !(change.uOldState & LVIS_SELECTED) && change.iItem >= 0) {
      const auto row = static_cast<std::size_t>(change.iItem) + 1;
      applied_row_ = row;
      if (Przegladarka* browser = model()) browser->select(row);
    }
  } else if (header.code == NM_DBLCLK) {
    const auto& click = reinterpret_cast<const NMITEMACTIVATE&>(header);
    if (click.iItem < 0) return;
    const auto row = static_cast<std::size_t>(click.iItem) + 1;
    if (Przegladarka* browser = model()) browser->pick(row);
  }
}

namespace {

class BrowserView final : public ControlViewOf<Przegladarka> {
 public:
  BrowserView(Przegladarka& model, WindowView& window)
      : ControlViewOf(model), list_(model, window.hwnd(), window.views()) {}
  void show(Przegladarka&, const PixelRect& rect) override {
    const bool resized = rect != placed_;
    placed_ = rect;
    SetWindowPos(list_.hwnd(), nullptr, rect.x, rect.y, rect.w, rect.h, SWP_NOZORDER | SWP_NOACTIVATE);
    list_.show_model();
    if (resized) list_.keep_current_in_view();
  }
  HWND focus_hwnd() const override { return list_.hwnd(); }
  LRESULT notify(const NMHDR& header) override {
    list_.notify(header);
    return 0;
  }

 private:
  BrowserList list_;
  PixelRect placed_{-1, -1, -1, -1};
};

constexpr int kButtonWidth = 22;

// The picker field: a read-only value and a button; a click on the button
// opens the model's list window (as Enter and Down in the field do).
class PickerView final : public ControlViewOf<PolePrzegladarki> {
 public:
  PickerView(PolePrzegladarki& model, WindowView& window)
      : ControlViewOf(model),
        window_(window),
        value_(window.add(L"EDIT", ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP, WS_EX_CLIENTEDGE)),
        button_(window.add(L"BUTTON", BS_PUSHBUTTON, 0, L"\u25BC")) {}

  void show(PolePrzegladarki& field, const PixelRect& rect) override {
    set_value(wide_of(field.pobierzDana()));
    if (rect != placed_) {
      placed_ = rect;
      SetWindowPos(value_, nullptr, rect.x, rect.y, std::max(0, rect.w - kButtonWidth), rect.h,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      SetWindowPos(button_, nullptr, rect.x + std::max(0, rect.w - kButtonWidth), rect.y, kButtonWidth,
                   rect.h, SWP_NOZORDER | SWP_NOACTIVATE);
      // The value shows from its start again, however narrow it was.
      SendMessageW(value_, EM_SETSEL, 0, 0);
      SendMessageW(value_, EM_SCROLLCARET, 0, 0);
    }
    EnableWindow(value_, field.enabled());
    EnableWindow(button_, field.enabled());
  }
  HWND focus_hwnd() const override { return value_; }
  bool holds(HWND hwnd) const override { return hwnd && (hwnd == value_ || hwnd == button_); }
  // Enter and Down in the field reach the model's field, which opens the list.
  void command(HWND from, int code) override {
    if (from == button_ && code == BN_CLICKED) open_list();
  }

 private:
  void open_list() {
    if (PolePrzegladarki* field = control()) field->open_list();
    window_.views().sync();
  }
  void set_value(const std::wstring& text) {
    if (text == window_text(value_)) return;
    SetWindowTextW(value_, text.c_str());
    SendMessageW(value_, EM_SETSEL, 0, 0);
  }
  WindowView& window_;
  HWND value_;
  HWND button_;
  PixelRect placed_{-1, -1, -1, -1};
};

}  // namespace

std::unique_ptr<ControlView> make_browser_view(Przegladarka& model, WindowView& window) {
  return std::make_unique<BrowserView>(model, window);
}

std::unique_ptr<ControlView> make_picker_view(PolePrzegladarki& model, WindowView& window) {
  return std::make_unique<PickerView>(model, window);
}

}  // namespace tlumacz::ui::win32
