// The native windows of the backend: the window class, the top-level window
// of one model window (creating, showing, placing, resizing, enabling, keys,
// the close box and the input focus), and the set of them.
#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include <algorithm>
#include <cmath>

#include "host/ui/win32/edge.hpp"
#include "host/ui/win32/views.hpp"

namespace tlumacz::ui::win32 {
namespace {

constexpr const wchar_t* kWindowClass = L"TlumaczWindow";
// The link from a native window back to its object: create() stores the pointer under this name,
// of() reads it, and procedure() takes it away at WM_NCDESTROY.
constexpr const wchar_t* kViewProperty = L"TlumaczView";

// The button that Enter presses while the model's focus is where it is, as
// the platform's dialogs draw it: a focused push button itself; none where
// the focused control takes Enter itself (a browser with a current row, a
// picker field); else the window's default button while it can be pressed.
const Control* enter_button(const Window& window) {
  const Control* focus = window.focus();
  const std::string_view kind = focus ? focus->kind() : std::string_view();
  if (kind == "PrzyciskZIkona") return focus;
  if (kind == "PolePrzegladarki") return nullptr;
  // A browser whose current row is 0 does not take Enter, so the search goes on to the window's
  // default button.
  if (const auto* browser = dynamic_cast<const Przegladarka*>(focus); browser && browser->current_row() > 0) {
    return nullptr;
  }
  const PrzyciskZIkona* button = window.defaultButton;
  return button && button->enabled() ? button : nullptr;
}

// Negative sizes count as 0 and halves round away from zero, so 12.5 becomes 13 and -3 becomes 0.
int pixels(double units) { return static_cast<int>(std::lround(std::max(0.0, units))); }

// The size of a window of the style whose client area is width x height.
SIZE framed(int width, int height, DWORD style) {
  RECT r{0, 0, width, height};
  // The call moves the left and top edges below zero, hence the differences in the result: with a
  // frame of 8 on each side, 0..300 becomes -8..308, a width of 316.
  AdjustWindowRectEx(&r, style, FALSE, 0);
  return {r.right - r.left, r.bottom - r.top};
}
DWORD style_of(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }

// The smallest size a person can shrink a layout-plan window to where the
// window sets no minimum of its own.
constexpr int kMinimumWidth = 300;
constexpr int kMinimumHeight = 200;

// Not WS_CLIPCHILDREN: a group box paints no background of its own.
constexpr DWORD kPlanStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

}  // namespace

// By now the derived part is gone, so messages sent by DestroyWindow reach NativeWindow::handle
// and no longer the override. A view that went through retire() has a null hwnd_ here and nothing
// is left to destroy.
NativeWindow::~NativeWindow() {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

// Null for a null handle and for a window that does not carry the property, such as a native
// control or a window of the host. Callers use that to tell the backend's windows from others.
NativeWindow* NativeWindow::of(HWND hwnd) {
  return hwnd ? static_cast<NativeWindow*>(GetPropW(hwnd, kViewProperty)) : nullptr;
}

bool NativeWindow::register_class() {
  WNDCLASSEXW c{};
  c.cbSize = sizeof c;
  c.lpfnWndProc = procedure;
  c.hInstance = GetModuleHandleW(nullptr);
  c.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
  c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  c.lpszClassName = kWindowClass;
  // A class left registered by an earlier call counts as success, so the backend can be opened
  // again in the same process.
  return RegisterClassExW(&c) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Width and height are those of the client area. The property is set after CreateWindowExW
// returns, so messages sent during creation find no object in procedure() and get the default
// handling, before the derived object is ready for them. On failure no property is set.
void NativeWindow::create(const wchar_t* title, DWORD style, int width, int height, HWND owner) {
  const SIZE size = framed(width, height, style);
  hwnd_ = CreateWindowExW(0, kWindowClass, title, style, CW_USEDEFAULT, CW_USEDEFAULT, size.cx, size.cy,
                          owner, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (hwnd_) SetPropW(hwnd_, kViewProperty, this);
}

LRESULT CALLBACK NativeWindow::procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  NativeWindow* window = of(hwnd);
  if (!window) return DefWindowProcW(hwnd, message, wparam, lparam);
  // The last message a window gets. Clearing hwnd_ here, however the window came to be destroyed,
  // keeps the object from using or destroying a dead handle.
  if (message == WM_NCDESTROY) {
    RemovePropW(hwnd, kViewProperty);
    window->hwnd_ = nullptr;
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
  // Taken before handling, because leave() may free the window object itself: a message can retire
  // its own window, and the outermost leave() then clears the retired views. After that call
  // nothing of window may be touched.
  Views& views = window->views_;
  views.enter();
  const LRESULT result = window->handle(message, wparam, lparam);
  views.leave();
  return result;
}

LRESULT NativeWindow::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

void NativeWindow::pass_on(WPARAM virtual_key, LPARAM data) {
  HWND focus = GetFocus();
  if (!focus) return;
  // The character that the key types, if any, follows as it would have.
  MSG key{focus, WM_KEYDOWN, virtual_key, data, 0, {}};
  // Posts WM_CHAR to the queue, so the character arrives after the key message sent below.
  TranslateMessage(&key);
  // Sent and not posted: the message hook sees what is taken from the queue, and a posted key
  // would be caught again and come back as kKeyMessage without end.
  SendMessageW(focus, WM_KEYDOWN, virtual_key, data);
}

void NativeWindow::tab() {
  const bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  // Follows the native tab order, which wraps round at either end; with Shift held the search runs
  // backwards.
  if (HWND next = GetNextDlgTabItem(hwnd_, GetFocus(), back ? TRUE : FALSE)) SetFocus(next);
}

WindowView::WindowView(Window& model, Views& views) : NativeWindow(views), model_(&model) {
  // applied_size_ is the model's size that the native window was last given. sync() compares
  // against it to find a change by the model, and WM_SIZE to find one by the person. The window is
  // created without WS_VISIBLE; sync() places and shows it.
  applied_size_ = model.size();
  // A dialog belongs to the window it was opened from, and stays above it.
  create(wide_of(model.title()).c_str(), model.modal() ? kDialogStyle : kPlanStyle,
         pixels(applied_size_.width), pixels(applied_size_.height),
         model.modal() ? views.owner_for_modal() : nullptr);
}

// For a retired view this is the second round of closing(), since retire() has already made one,
// so closing() must bear being called twice.
WindowView::~WindowView() {
  for (auto& view : controls_) view->closing();
}

// Ends the native side at once, the controls being told while their handles still exist. The
// object lives on until Views clears its retired list.
void WindowView::retire() {
  for (auto& view : controls_) view->closing();
  if (hwnd()) DestroyWindow(hwnd());
}

ControlView* WindowView::view_of(const Control& control) const {
  auto it = by_id_.find(control.id());
  // Null both for a control not yet met by sync() and for one that make_view() gave no view, which
  // by_id_ keeps as a null entry.
  return it == by_id_.end() ? nullptr : it->second;
}

ControlView* WindowView::view_holding(HWND hwnd) const {
  // Climbs from the handle to this window, so a child inside a composite control, such as the edit
  // field of a combo box, leads to the view of the whole. A null handle gives null, which lets
  // callers pass GetFocus() unchecked.
  for (HWND h = hwnd; h && h != this->hwnd(); h = GetParent(h)) {
    for (const auto& view : controls_) {
      if (view->holds(h)) return view.get();
    }
  }
  return nullptr;
}

// The control starts at 0 x 0; its place comes with the rectangle that sync() hands to the view's
// update(). The font has to be set by hand, as a plain window does not pass one on to its
// children.
HWND WindowView::add(const wchar_t* window_class, DWORD style, DWORD ex_style, const wchar_t* text) {
  HWND child = CreateWindowExW(ex_style, window_class, text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style,
                               0, 0, 0, 0, hwnd(), nullptr, GetModuleHandleW(nullptr), nullptr);
  if (child) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(views_.font()), FALSE);
  return child;
}

void WindowView::set_hint(HWND control, const std::string& hint) {
  // One tooltip window serves every control of this window and is made at the first hint that has
  // text. Being owned by this window, it is destroyed along with it.
  if (!tooltips_) {
    if (hint.empty()) return;
    tooltips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd(), nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (!tooltips_) return;
    // Setting a maximum width is also what lets a tooltip break its text into several lines.
    SendMessageW(tooltips_, TTM_SETMAXTIPWIDTH, 0, 400);
  }
  std::wstring text = wide_of_utf8(hint);
  TOOLINFOW tool{};
  // The size that every version of the common controls takes.
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  // The tool is identified by the control's handle, not by a rectangle, so it needs no update when
  // the control moves. TTF_SUBCLASS lets the tooltip watch the control's mouse messages itself.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = hwnd();
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  // Asked without a buffer, so that the text in place is not copied out.
  tool.lpszText = nullptr;
  const bool known = SendMessageW(tooltips_, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)) != 0;
  tool.lpszText = text.data();
  // Four cases: no text and known deletes the tool, no text and unknown does nothing, text and
  // known replaces the text, text and unknown adds the tool.
  if (text.empty()) {
    if (known) SendMessageW(tooltips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  } else {
    SendMessageW(tooltips_, known ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

// Brings the native window in line with the model: title, size, controls, enabled state, then
// visibility. Properties are compared first, so an unchanged window is not set again.
void WindowView::sync() {
  Window* window = model();
  if (!window || !hwnd()) return;
  // The calls below send WM_SIZE, WM_ACTIVATE and focus notifications back into handle() while
  // they run. The flag keeps those from being reported to the model as a person's input.
  applying_ = true;
  const std::wstring title = wide_of(window->title());
  if (title != window_text(hwnd())) SetWindowTextW(hwnd(), title.c_str());
  // Compared with the size last applied, not with the native window's real one, so a size the
  // person chose is not undone at the next sync.
  if (window->size() != applied_size_) {
    applied_size_ = window->size();
    const SIZE size = framed(pixels(applied_size_.width), pixels(applied_size_.height), style_of(hwnd()));
    SetWindowPos(hwnd(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The default button and the mnemonics are settled before the controls are updated, since the
  // button captions are built from mnemonics_.
  shown_default_ = enter_button(*window);
  choose_mnemonics(*window);
  for (const auto& control : window->controls()) {
    ControlView* view = view_of(*control);
    // The lookup in by_id_ keeps a control without a view from being offered to make_view() again
    // at each sync.
    if (!view && !by_id_.contains(control->id())) {
      std::unique_ptr<ControlView> made = make_view(*control, *this);
      view = made.get();
      by_id_[control->id()] = view;
      if (made) controls_.push_back(std::move(made));
    }
    if (view) view->update(*control, pixel_rect_of(*control));
  }
  // A window is disabled while another window of the model blocks it or while Views::block() is in
  // force.
  const bool takes_input = !Screen::instance().blocker_of(*window) && !views_.blocked();
  if (static_cast<bool>(IsWindowEnabled(hwnd())) != takes_input) EnableWindow(hwnd(), takes_input);
  if (window->shown() && !IsWindowVisible(hwnd())) {
    RECT r;
    GetWindowRect(hwnd(), &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Windows of the layout plan are cascaded in steps of 30 and start over after eight: with
    // placed at 10, 10 % 8 is 2 and the offset 60. A window 800 wide on a screen of 1920 then
    // starts at 560 + 60 = 620. Dialogs are centred. A window larger than the screen starts at 0,
    // which keeps its title bar in reach.
    const int offset = window->modal() ? 0 : 30 * (views_.placed++ % 8);
    int x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - w) / 2 + offset);
    int y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - h) / 2 + offset);
    // Just under the native control that shows the control it opens under.
    if (const Control* under = window->openUnder.get()) {
      const WindowView* owner = views_.view_of(under->window());
      const ControlView* view = owner ? owner->view_of(*under) : nullptr;
      // Without a native control to open under, the position worked out above stands.
      if (HWND shown = view ? view->hwnd() : nullptr) {
        RECT placed;
        GetWindowRect(shown, &placed);
        x = placed.left;
        y = placed.bottom;
      }
    }
    // Placed before it is shown, so that it does not appear in one spot and jump to another.
    SetWindowPos(hwnd(), HWND_TOP, x, y, 0, 0, SWP_NOSIZE);
    ShowWindow(hwnd(), SW_SHOWNORMAL);
    SetForegroundWindow(hwnd());
  } else if (!window->shown() && IsWindowVisible(hwnd())) {
    ShowWindow(hwnd(), SW_HIDE);
  }
  applying_ = false;
}

// Gives each button the first letter of its caption that no earlier button has, in creation order.
// If "Save" has S, "Stop" goes on to the t at index 1. A button with no free letter gets no entry
// and is drawn without a mnemonic.
void WindowView::choose_mnemonics(const Window& window) {
  mnemonics_.clear();
  std::wstring taken;
  for (const auto& control : window.controls()) {
    if (control->kind() != "PrzyciskZIkona") continue;
    const std::wstring caption = wide_of(control->caption());
    for (std::size_t i = 0; i < caption.size(); ++i) {
      const wchar_t letter = mnemonic_letter(caption[i]);
      if (!letter || taken.find(letter) != std::wstring::npos) continue;
      taken.push_back(letter);
      mnemonics_[control->id()] = i;
      break;
    }
  }
}

std::wstring WindowView::mnemonic_caption(const PrzyciskZIkona& button) const {
  const auto it = mnemonics_.find(button.id());
  return with_mnemonic(wide_of(button.caption()), it == mnemonics_.end() ? std::wstring::npos : it->second);
}

bool WindowView::press_mnemonic(WPARAM virtual_key) {
  Window* window = model();
  if (!window) return false;
  for (const auto& control : window->controls()) {
    const auto it = mnemonics_.find(control->id());
    if (it == mnemonics_.end()) continue;
    const std::wstring caption = wide_of(control->caption());
    // The letter is compared with the key code directly, which works because the virtual key codes
    // of letters are their capitals.
    if (mnemonic_letter(caption[it->second]) != static_cast<wchar_t>(virtual_key)) continue;
    // The cast rests on choose_mnemonics() entering the ids of PrzyciskZIkona controls and of no
    // other kind.
    auto* button = static_cast<PrzyciskZIkona*>(control.get());
    // A disabled button still owns its letter, so the search stops here and key_down() beeps.
    if (!button->enabled()) return false;
    button->press();
    return true;
  }
  return false;
}

// Carries the native focus to the model; apply_focus() goes the other way. Recording the id in
// applied_focus_ keeps apply_focus() from treating the person's own move as a change by the model.
void WindowView::report_focus() {
  Window* window = model();
  if (!window || applying_) return;
  ControlView* view = view_holding(GetFocus());
  Control* control = view ? view->model() : nullptr;
  if (control && window->focus() != control) {
    control->setFocus();
    applied_focus_ = control->id();
  }
}

void WindowView::apply_focus(bool force) {
  Window* window = model();
  // A hidden window leaves applied_focus_ as it was, so the focus is still due once the window can
  // be seen.
  if (!window || !IsWindowVisible(hwnd())) return;
  Control* focus = window->focus();
  const int id = focus ? focus->id() : 0;
  // Without force, the native focus moves when the model's focus changed and is otherwise left
  // where the person put it. Activation forces it, since the window may have lost the native focus
  // meanwhile.
  if (id == applied_focus_ && !force) return;
  applied_focus_ = id;
  ControlView* view = focus ? view_of(*focus) : nullptr;
  HWND target = view ? view->focus_hwnd() : nullptr;
  if (target && GetFocus() != target) {
    applying_ = true;
    SetFocus(target);
    applying_ = false;
  }
}

// Offers the key in a fixed order: a view that keeps its keys, the model, Escape, Tab, mnemonics,
// the focused view, and last the native control. The first to take it ends the search, so a model
// shortcut wins over a mnemonic or a key of the native control.
void WindowView::key_down(WPARAM virtual_key, LPARAM data) {
  Window* window = model();
  if (!window) return;
  if (ControlView* view = view_holding(GetFocus()); view && view->keeps_keys()) {
    pass_on(virtual_key, data);
    return;
  }
  // The model consults its own focus when it handles a key, so it must first learn where the
  // native focus is.
  report_focus();
  const int code = model_key(virtual_key);
  // An empty answer means that the model took the key; a code of 0 means that the key has no
  // counterpart in the model.
  if (code && window->user_key(code).empty()) {
    views_.sync();
    return;
  }
  if (virtual_key == VK_ESCAPE && window->modal()) {
    // Escape leaves a dialog as its close box does.
    window->user_close();
    views_.sync();
    return;
  }
  // Reached when the model did not move the focus itself; the native tab order then decides, and
  // the model is told the result.
  if (virtual_key == VK_TAB) {
    tab();
    report_focus();
    views_.sync();
    return;
  }
  if ((GetKeyState(VK_MENU) & 0x8000) && is_mnemonic_key(virtual_key)) {
    if (!press_mnemonic(virtual_key)) MessageBeep(MB_OK);
    views_.sync();
    return;
  }
  if (ControlView* view = view_holding(GetFocus()); view && view->key(virtual_key)) {
    views_.sync();
    return;
  }
  pass_on(virtual_key, data);
  // Keys passed on here are not followed up by the host's loop, so the view is told directly. The
  // focus is read again, as the key may have moved it.
  input_done(GetFocus());
}

void WindowView::input_done(HWND control) {
  if (ControlView* view = view_holding(control)) {
    view->input_done();
    views_.sync_if_changed();
  }
}

LRESULT WindowView::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  Window* window = model();
  switch (message) {
    case kKeyMessage:
      key_down(wparam, lparam);
      return 0;
    case WM_CLOSE:
      if (window) {
        window->user_close();
        views_.sync();
      }
      // Answered without the default handling, which would destroy the native window even where
      // the model refuses to close or has a close handler that keeps it open.
      return 0;
    case WM_COMMAND:
      // lParam is the control's handle; it is 0 for a menu or an accelerator, which finds no view
      // and is ignored.
      if (ControlView* view = view_holding(reinterpret_cast<HWND>(lparam))) {
        report_focus();
        view->command(reinterpret_cast<HWND>(lparam), HIWORD(wparam));
        // Shown anew only where the model took a change: a notification
        // that the model has no part in must not put its old state back.
        views_.sync_if_changed();
      }
      return 0;
    case WM_NOTIFY: {
      const auto& header = *reinterpret_cast<const NMHDR*>(lparam);
      if (ControlView* view = view_holding(header.hwndFrom)) {
        report_focus();
        const LRESULT result = view->notify(header);
        views_.sync_if_changed();
        return result;
      }
      return 0;
    }
    case WM_CTLCOLOREDIT:
      if (ControlView* view = view_holding(reinterpret_cast<HWND>(lparam))) {
        if (HBRUSH brush = view->colour(reinterpret_cast<HDC>(wparam))) return reinterpret_cast<LRESULT>(brush);
      }
      // Without a brush from the view, the default handling below supplies the system's colours.
      break;
    case WM_ACTIVATE:
      if (window && LOWORD(wparam) != WA_INACTIVE && !applying_) {
        // A blocked window is not raised in the model, which would put it above the window that
        // blocks it.
        if (!Screen::instance().blocker_of(*window)) Screen::instance().raise(*window);
        apply_focus(true);
        // Without a control to focus, the window itself takes the keys.
        HWND focus = GetFocus();
        // Keys go to the window with the focus, so one must be inside this window, or its
        // shortcuts would go unheard.
        if (!focus || (focus != hwnd() && !IsChild(hwnd(), focus))) SetFocus(hwnd());
      }
      return 0;
    case WM_GETMINMAXINFO:
      if (window && !window->modal()) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
        // The window's own minimum where it has one (its client area, framed
        // as the platform frames it); otherwise a floor no larger than its size.
        const Size minimum = window->minimumSize();
        const SIZE least = framed(pixels(minimum.width), pixels(minimum.height), style_of(hwnd()));
        const Size size = window->size();
        // With no minimum set and a size of 250 x 500, the floor is min(300, 250) = 250 by
        // min(200, 500) = 200. Each direction is decided on its own.
        info->ptMinTrackSize.x = minimum.width > 0 ? least.cx : std::min(kMinimumWidth, pixels(size.width));
        info->ptMinTrackSize.y = minimum.height > 0 ? least.cy : std::min(kMinimumHeight, pixels(size.height));
      }
      return 0;
    case WM_SIZE:
      // A minimised window reports a client area of 0 x 0, which must not reach the model as a
      // size.
      if (window && !applying_ && wparam != SIZE_MINIMIZED) {
        const int w = LOWORD(lparam), h = HIWORD(lparam);
        if (Size{static_cast<double>(w), static_cast<double>(h)} != applied_size_) {
          // The model takes the size of the drawing area, so the margin comes off at both sides.
          window->user_resize({w - 2.0 * kDrawingAreaMargin, h - 2.0 * kDrawingAreaMargin});
          // The person's size is kept even where the model refused it.
          applied_size_ = window->size();
          views_.sync();
          // Controls that moved over each other are drawn anew, the frames first.
          RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        }
      }
      return 0;
    default:
      break;
  }
  return NativeWindow::handle(message, wparam, lparam);
}

Views::Views() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    font_ = CreateFontIndirectW(&metrics.lfMessageFont);
  }
  // The stock font stands in when the system's message font cannot be read or made, so font() has
  // a font to give either way.
  if (!font_) font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

Views::~Views() {
  retire_all();
  // Cleared whatever depth_ is, as the views refer back to this object and must not outlive it.
  retired_.clear();
}

void Views::block(bool on) {
  // A count and not a flag, so that blocks can nest: after two calls with true, input returns with
  // the second call with false.
  blocking_ += on ? 1 : -1;
  sync();
}

void Views::leave() {
  // Retired views are freed when the outermost message is done, as an outer handler may still be
  // running inside one of them.
  if (--depth_ == 0) retired_.clear();
}

bool Views::any_shown() const {
  return std::any_of(windows().begin(), windows().end(),
                     [](const WindowView* view) { return view->hwnd() && IsWindowVisible(view->hwnd()); });
}

WindowView* Views::open_view(Window& window) { return new WindowView(window, *this); }

void Views::retire_view(WindowView* view) {
  // Before the view goes on the list: DestroyWindow sends messages whose leave() can bring depth_
  // back to 0 and clear retired_, which would free the view in the middle of its own retire().
  view->retire();
  retired_.emplace_back(view);
  if (depth_ == 0) retired_.clear();
}

HWND Views::owner_for_modal() const {
  HWND active = GetActiveWindow();
  // The active window may be a child-like or hidden one, which cannot serve as owner; then the
  // last visible window in the screen's list is taken, or none.
  if (active && IsWindowVisible(active) && GetAncestor(active, GA_ROOT) == active) return active;
  const std::vector<Window*> open = Screen::instance().windows();
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    if (WindowView* view = view_of(**it); view && view->hwnd() && IsWindowVisible(view->hwnd())) {
      return view->hwnd();
    }
  }
  return nullptr;
}

bool Views::modal_up() const {
  return blocked() || std::any_of(windows().begin(), windows().end(), [](const WindowView* view) {
           const Window* window = view->model();
           return window && window->modal() && window->shown() && view->hwnd();
         });
}

void Views::after_round(bool closed) {
  modality_.set(modal_up());
  // After a window closes, the platform may activate a window of another program. If none of the
  // backend's windows is active, the one focused in the model is brought forward.
  if (!closed || NativeWindow::of(GetActiveWindow())) return;
  if (Window* front = Screen::instance().focused_window()) {
    if (WindowView* view = view_of(*front); view && view->hwnd()) {
      // Where the window has a dialog open, this picks the dialog, since its disabled owner could
      // not take input.
      SetForegroundWindow(GetLastActivePopup(view->hwnd()));
    }
  }
}

}  // namespace tlumacz::ui::win32
