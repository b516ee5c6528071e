// Internal to the Win32 backend: the native top-level windows (the window of
// one model window), the views that show controls as native
// child controls, and the set of all of them.
//
// A view holds a guarded reference to its model object and checks it before
// every call, so input that arrives after the model object has gone is
// dropped. A native window that goes while one of the backend's window
// procedures runs (a button whose callback destroyed its own window) is
// destroyed at once but its object is freed only when the outermost window
// procedure has returned.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/ui/backend_views.hpp"
#include "host/ui/win32/modality.hpp"
#include "host/ui/screen_edge.hpp"
#include "host/ui/screen.hpp"

namespace tlumacz::ui::win32 {

class Views;
class WindowView;

// The private message that carries a key from the message hook to the
// top-level window it was meant for (wParam: virtual-key code, lParam: the
// key message's lParam).
inline constexpr UINT kKeyMessage = WM_APP + 1;

// A top-level window of the backend: its window procedure and keys.
class NativeWindow {
 public:
  virtual ~NativeWindow();
  HWND hwnd() const { return hwnd_; }
  // A key meant for this window or a control on it (see kKeyMessage).
  virtual void key_down(WPARAM virtual_key, LPARAM data) = 0;
  // After a person's key or mouse button reached the native control.
  virtual void input_done(HWND) {}
  // The backend's window behind a native window, or null.
  static NativeWindow* of(HWND hwnd);
  // Registers the window class; false when it cannot be.
  static bool register_class();

 protected:
  explicit NativeWindow(Views& views) : views_(views) {}
  // Creates the native window (not yet shown) with a client area of width x height.
  void create(const wchar_t* title, DWORD style, int width, int height, HWND owner);
  virtual LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  // Gives the key to the control with the focus, as if no hook had taken it.
  static void pass_on(WPARAM virtual_key, LPARAM data);
  // Moves the focus to the next (or, with Shift, the previous) control.
  void tab();
  Views& views_;

 private:
  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  HWND hwnd_ = nullptr;
};

// Shows one control with one or more native controls of its window.
class ControlView {
 public:
  virtual ~ControlView() = default;
  // Shows the model's state at rect (where the model puts the control).
  virtual void update(Control& model, const PixelRect& rect) = 0;
  // The native control that takes the input focus for the control (or null).
  virtual HWND focus_hwnd() const = 0;
  // The native control that shows the control (its main one).
  virtual HWND hwnd() const { return focus_hwnd(); }
  // Whether the native control belongs to this view.
  virtual bool holds(HWND hwnd) const { return hwnd && (hwnd == this->hwnd() || hwnd == focus_hwnd()); }
  // A WM_COMMAND notification from one of its native controls.
  virtual void command(HWND, int) {}
  // A WM_NOTIFY notification from one of its native controls.
  virtual LRESULT notify(const NMHDR&) { return 0; }
  // The brush of an edit field's background, or null for the default.
  virtual HBRUSH colour(HDC) { return nullptr; }
  // A key that no control of the model took, while this view has the
  // focus; true when the view took it.
  virtual bool key(WPARAM) { return false; }
  // True while its native control is in a state of its own that takes
  // every key (an opened drop-down list).
  virtual bool keeps_keys() const { return false; }
  // Called after a person's key or mouse button has reached its native
  // control, to tell the model what it changed there.
  virtual void input_done() {}
  // Called when the control's window goes.
  virtual void closing() {}

  Control* model() const { return model_.get(); }

 protected:
  explicit ControlView(Control& model) : model_(&model) {}
  Ref<Control> model_;
};

// The view of one kind of control (see backend_views.hpp).
template <class T>
using ControlViewOf = ui::ControlViewOf<ControlView, T>;

// Draws a push button as the default button or as an ordinary one.
void show_as_default(HWND button, bool is_default);
// The letter or digit of a caption's character that a mnemonic can be (its
// capital), or 0.
wchar_t mnemonic_letter(wchar_t character);
// Whether the virtual key is one of a mnemonic's letters or digits.
inline bool is_mnemonic_key(WPARAM virtual_key) {
  return (virtual_key >= 'A' && virtual_key <= 'Z') || (virtual_key >= '0' && virtual_key <= '9');
}
// The caption with the character at index marked as its mnemonic ("&"
// before it, any "&" of its own doubled); no mark for npos.
std::wstring with_mnemonic(const std::wstring& caption, std::size_t index);

// Makes the view of a control, adding its native controls to window; null
// for a control that has none of its own (the drawing area).
std::unique_ptr<ControlView> make_view(Control& model, WindowView& window);

class WindowView final : public NativeWindow {
 public:
  WindowView(Window& model, Views& views);
  ~WindowView() override;

  Window* model() const { return model_.get(); }
  Views& views() const { return views_; }
  // Shows the model window's state: title, size, controls, shown or hidden,
  // enabled unless a modal window blocks it.
  void sync();
  // Gives the native focus to the model's focused control, where the model
  // moved it since it was last given (or always, when forced).
  void apply_focus(bool force = false);
  // Tells the model which control a person put the focus on, if it moved.
  void report_focus();
  ControlView* view_of(const Control& control) const;
  ControlView* view_holding(HWND hwnd) const;
  // The button's caption as its native text, its mnemonic letter (Alt+that
  // letter presses it) marked with "&" and any "&" of its own doubled.
  std::wstring mnemonic_caption(const PrzyciskZIkona& button) const;
  // The button drawn as the default (BS_DEFPUSHBUTTON): the one Enter
  // presses where the model's focus is now, or null (see sync).
  const Control* shown_default() const { return shown_default_; }
  // Makes a native child control of this window.
  HWND add(const wchar_t* window_class, DWORD style, DWORD ex_style = 0, const wchar_t* text = L"");
  // Shows hint (UTF-8; "" for none) when the mouse rests on the control.
  void set_hint(HWND control, const std::string& hint);
  // Closes the native window; its object is freed later (see above).
  void retire();

  void key_down(WPARAM virtual_key, LPARAM data) override;
  // Tells the view of the control what the input changed there.
  void input_done(HWND control) override;

 protected:
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  Ref<Window> model_;
  HWND tooltips_ = nullptr;
  std::vector<std::unique_ptr<ControlView>> controls_;
  std::unordered_map<int, ControlView*> by_id_;
  // Alt+letter: presses the button whose mnemonic the letter is; false
  // where none is.
  bool press_mnemonic(WPARAM virtual_key);
  // Gives each button the first letter of its caption (A-Z, 0-9) that no
  // button before it in the window took.
  void choose_mnemonics(const Window& window);

  Size applied_size_;
  const Control* shown_default_ = nullptr;
  // By control id: the index of the mnemonic in the button's caption.
  std::unordered_map<int, std::size_t> mnemonics_;
  int applied_focus_ = -1;
  bool applying_ = false;
};

// Every native window of the backend, in the order the model opened them.
class Views final : public BackendViews<WindowView> {
 public:
  Views();
  ~Views() override;
  bool any_shown() const override;
  // Counts the window procedures running; frees what was retired when the
  // outermost returns.
  void enter() override { ++depth_; }
  void leave() override;

  // A message dialog is open while blocked: no other window takes input.
  void block(bool on);
  bool blocked() const { return blocking_ > 0; }
  // The window that a modal window opened now belongs to: the thread's
  // active window (the host's too), else the backend's window opened last.
  HWND owner_for_modal() const;

  HFONT font() const { return font_; }
  // The number of windows the backend has placed so far (for cascading).
  int placed = 0;

 private:
  WindowView* open_view(Window& window) override;
  // Keeps the native window's object until no window procedure runs.
  void retire_view(WindowView* view) override;
  // Where a closed window gave the activation to none of ours, the front
  // window takes it.
  void after_round(bool closed) override;

  // Whether a modal window of the model or a message is up.
  bool modal_up() const;

  std::vector<std::unique_ptr<NativeWindow>> retired_;
  ThreadModality modality_;
  HFONT font_ = nullptr;
  int depth_ = 0;
  int blocking_ = 0;
};

// The browser's list view: the model browser's columns (their headings and
// widths; a heading with a line break takes two lines), its rows and its
// current row.
class BrowserList {
 public:
  // Makes the list view on parent (report mode, whole-row selection).
  // Characters typed into it go to the model browser's type-ahead.
  BrowserList(Przegladarka& model, HWND parent, Views& views);
  ~BrowserList();
  BrowserList(const BrowserList&) = delete;
  BrowserList& operator=(const BrowserList&) = delete;
  // Shows the model browser's columns, rows and current row; a current row
  // that changed, or came anew with the rows, is scrolled into view.
  void show_model();
  // Scrolls the current row into view (after the list's size changed).
  void keep_current_in_view();
  // A notification of the list view: a row moved to or picked.
  void notify(const NMHDR& header);
  Przegladarka* model() const { return model_.get(); }
  HWND hwnd() const { return list_; }

 private:
  static LRESULT CALLBACK list_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK header_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void draw_heading(const DRAWITEMSTRUCT& item) const;
  void typed(wchar_t character);
  void fit_columns();
  // The tooltip of a 0-based row (UTF-8), "" where its texts fit.
  std::string tip_of(std::size_t row) const;
  // Makes the tooltip that shows the texts of the row under the mouse.
  void make_tip(HWND parent);
  // The 0-based row under the mouse, or -1.
  int row_under_mouse() const;
  // Puts the tip away when the mouse moved to another row.
  void follow_mouse();
  // Answers the tooltip's TTN_GETDISPINFOW with the row's texts.
  void fill_tip(NMHDR& header);
  HWND tips_ = nullptr;
  int tip_row_ = -1;
  std::wstring tip_text_;
  Ref<Przegladarka> model_;
  Views& views_;
  HWND list_;
  HWND header_;
  WNDPROC list_original_ = nullptr;
  WNDPROC header_original_ = nullptr;
  HFONT font_;
  std::vector<std::wstring> headings_;
  std::vector<double> widths_;
  std::vector<std::vector<std::string>> rows_;
  int heading_lines_ = 1;
  int fitted_width_ = -1;
  std::size_t applied_row_ = 0;
  bool applying_ = false;
};

std::unique_ptr<ControlView> make_browser_view(Przegladarka& model, WindowView& window);
std::unique_ptr<ControlView> make_picker_view(PolePrzegladarki& model, WindowView& window);

}  // namespace tlumacz::ui::win32
