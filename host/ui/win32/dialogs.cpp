// Message dialogs built of native controls, and their nested loop.
#include "host/ui/win32/dialogs.hpp"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/ui/notices.hpp"
#include "host/ui/win32/edge.hpp"
#include "host/ui/win32/views.hpp"

namespace tlumacz::ui::win32 {
namespace {

// Builds modal message boxes from plain Win32 controls and runs each in a message loop of its own.
// The constructor measures the text, derives the window's size from it and creates the child
// controls; answer() then centres the window, blocks the other windows and pumps messages. Clicks,
// keys and the close box all end in finish(), which only records the answer, and the loop stops
// once the current message has been dispatched. The functions at the end build a dialog on the
// stack, run answer() once and turn its index into a result.
constexpr int kTextWidth = 380;
constexpr int kMaxTextHeight = 360;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 25;
constexpr int kMargin = 10;
constexpr int kIcon = 32;
constexpr int kCheckHeight = 22;

// The system's icons (IDI_HAND, IDI_QUESTION, IDI_ASTERISK) by number, as
// the wide-character API takes them.
const LPCWSTR kFailureIcon = MAKEINTRESOURCEW(32513);
const LPCWSTR kQuestionIcon = MAKEINTRESOURCEW(32514);
const LPCWSTR kNoticeIcon = MAKEINTRESOURCEW(32516);

struct Choice {
  const wchar_t* caption;
};

// An answer is an index into the choices, shared by buttons_ and mnemonics_, or -1 for a
// dismissal. One object serves one run: answered_ is not reset, and answer() destroys the window.
class MessageDialog final : public NativeWindow {
 public:
  // Builds the dialog; answer() runs it. The first choice is Enter's.
  MessageDialog(Views& views, const std::wstring& title, LPCWSTR icon, std::string_view host_text,
                const std::vector<Choice>& choices, const wchar_t* check = nullptr)
      : NativeWindow(views) {
    // The multiline form breaks lines with CR LF, which the edit control used for long texts
    // needs.
    const std::wstring text = wide_of(host_text, true);
    RECT measured{0, 0, kTextWidth, 0};
    HDC dc = GetDC(nullptr);
    // A screen DC starts with the system font, so the dialog's own must be selected or the
    // measured size would not fit the controls.
    HGDIOBJ kept = SelectObject(dc, views.font());
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, kept);
    ReleaseDC(nullptr, dc);
    const bool scrolled = measured.bottom > kMaxTextHeight;
    const int text_width = std::max<int>(200, measured.right) + (scrolled ? GetSystemMetrics(SM_CXVSCROLL) + 8 : 0);
    // A single line is raised to the icon's 32 pixels; a text of 500 is cut to 360 and scrolls.
    const int text_height = std::min<int>(std::max<int>(measured.bottom, kIcon), kMaxTextHeight);
    const int count = static_cast<int>(choices.size());
    const int buttons_width = count * kButtonWidth + (count - 1) * kMargin;
    // The wider of the two rows wins: a text of 200 needs 30 + 32 + 200 = 262, two buttons need
    // 190 + 20 = 210, so the width is 262.
    const int width = std::max(kMargin * 3 + kIcon + text_width, buttons_width + 2 * kMargin);
    const int check_height = check ? kCheckHeight + kMargin : 0;
    const int height = kMargin * 3 + text_height + check_height + kButtonHeight;

    create(title.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU, width, height, views.owner_for_modal());
    auto add = [this, &views](const wchar_t* window_class, const wchar_t* caption, DWORD style, DWORD ex,
                              int x, int y, int w, int h) {
      HWND child = CreateWindowExW(ex, window_class, caption, WS_CHILD | WS_VISIBLE | style, x, y, w, h, hwnd(),
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
      // Without this a control draws in the system font, not in the one the text was measured
      // with.
      SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(views.font()), FALSE);
      return child;
    };
    HWND picture = add(L"STATIC", nullptr, SS_ICON, 0, kMargin, kMargin, kIcon, kIcon);
    SendMessageW(picture, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, icon)), 0);
    const int tx = kMargin * 2 + kIcon;
    // A static control cannot scroll, so a long text goes into a read-only edit control.
    if (scrolled) {
      add(L"EDIT", text.c_str(), ES_MULTILINE | ES_READONLY | WS_VSCROLL, WS_EX_CLIENTEDGE, tx, kMargin,
          width - tx - kMargin, text_height);
    } else {
      add(L"STATIC", text.c_str(), SS_LEFT | SS_NOPREFIX, 0, tx, kMargin, width - tx - kMargin, text_height);
    }
    // Counted from the bottom edge. With a check box and a text of 32 the height is 119, the
    // buttons start at 84 and the check box at 52, ten below the text.
    const int row = height - kMargin - kButtonHeight;
    if (check) {
      check_ = add(L"BUTTON", check, BS_AUTOCHECKBOX | WS_TABSTOP, 0, tx, row - kMargin - kCheckHeight,
                   width - tx - kMargin, kCheckHeight);
    }
    // Aligns the buttons right: at width 262 two of them start at 62 and 162, and the last ends at
    // 252.
    int x = width - kMargin - buttons_width;
    for (const Choice& choice : choices) {
      const DWORD style = WS_TABSTOP | (buttons_.empty() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
      // Each caption's first letter is its mnemonic ("Tak", "Nie", "OK").
      buttons_.push_back(add(L"BUTTON", with_mnemonic(choice.caption, 0).c_str(), style, 0, x, row, kButtonWidth,
                             kButtonHeight));
      // Upper-case letters and digits equal their virtual-key codes, so key_down can compare them
      // directly.
      mnemonics_.push_back(mnemonic_letter(choice.caption[0]));
      x += kButtonWidth + kMargin;
    }
  }

  // Shows the dialog and waits for the answer: the index of the button, or
  // -1 for Escape and the close box.
  int answer() {
    // A window that could not be made answers like a dismissal.
    if (!hwnd()) return -1;
    const Screen::WaitingCall waiting;
    RECT r;
    GetWindowRect(hwnd(), &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Clamped at zero so that a dialog larger than the screen keeps its top left corner in view.
    SetWindowPos(hwnd(), HWND_TOP, std::max(0, (GetSystemMetrics(SM_CXSCREEN) - w) / 2),
                 std::max(0, (GetSystemMetrics(SM_CYSCREEN) - h) / 2), 0, 0, SWP_NOSIZE);
    views_.block(true);
    ShowWindow(hwnd(), SW_SHOWNORMAL);
    SetForegroundWindow(hwnd());
    // Needs at least one choice, since front() of an empty vector is undefined.
    SetFocus(buttons_.front());
    MSG message;
    while (!answered_) {
      const BOOL got = GetMessageW(&message, nullptr, 0, 0);
      if (got <= 0) {
        // This loop has swallowed WM_QUIT, so it is posted again for the loop outside; answer_
        // keeps its -1.
        if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
        break;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
      // A click may have moved the focus (onto the check box).
      show_default();
    }
    // Read while the check box still exists; checked() is meaningful only after this.
    checked_ = check_ && SendMessageW(check_, BM_GETCHECK, 0, 0) == BST_CHECKED;
    // The other windows are enabled before this one goes, so that Windows can activate one of them
    // instead of another program's window.
    views_.block(false);
    DestroyWindow(hwnd());
    return answer_;
  }
  bool checked() const { return checked_; }

  void key_down(WPARAM virtual_key, LPARAM data) override {
    if (virtual_key == VK_RETURN) {
      // Enter presses the focused button; with the focus elsewhere, as on the check box, it gives
      // the first choice.
      HWND focus = GetFocus();
      const bool on_button = std::find(buttons_.begin(), buttons_.end(), focus) != buttons_.end();
      finish(on_button ? static_cast<int>(std::find(buttons_.begin(), buttons_.end(), focus) - buttons_.begin())
                       : 0);
    } else if (virtual_key == VK_ESCAPE) {
      finish(-1);
    } else if (virtual_key == VK_TAB) {
      tab();
      show_default();
    } else if ((GetKeyState(VK_MENU) & 0x8000) && is_mnemonic_key(virtual_key)) {
      // With "Tak" and "Nie", Alt+N finds index 1. A letter that no button has beeps and leaves
      // the dialog open.
      const auto at = std::find(mnemonics_.begin(), mnemonics_.end(), static_cast<wchar_t>(virtual_key));
      if (at == mnemonics_.end()) {
        MessageBeep(MB_OK);
      } else {
        finish(static_cast<int>(at - mnemonics_.begin()));
      }
    } else {
      pass_on(virtual_key, data);
    }
  }

 protected:
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case kKeyMessage:
        key_down(wparam, lparam);
        return 0;
      case WM_CLOSE:
        // Not passed to the default handling, which would destroy the window before answer() has
        // read the check box.
        finish(-1);
        return 0;
      case WM_COMMAND:
        if (HIWORD(wparam) == BN_CLICKED) {
          // The check box reports its clicks here too; it is not in buttons_, so it toggles
          // without closing the dialog.
          const auto at = std::find(buttons_.begin(), buttons_.end(), reinterpret_cast<HWND>(lparam));
          if (at != buttons_.end()) finish(static_cast<int>(at - buttons_.begin()));
        }
        return 0;
      default:
        return NativeWindow::handle(message, wparam, lparam);
    }
  }

 private:
  // The button Enter presses is drawn as the default: the focused button,
  // else the first.
  void show_default() {
    // Runs after each message; show_as_default returns early where the style already fits, so
    // unchanged buttons are not redrawn.
    const auto focused = std::find(buttons_.begin(), buttons_.end(), GetFocus());
    for (auto it = buttons_.begin(); it != buttons_.end(); ++it) {
      show_as_default(*it, focused == buttons_.end() ? it == buttons_.begin() : it == focused);
    }
  }
  void finish(int answer) {
    answer_ = answer;
    answered_ = true;
  }
  std::vector<HWND> buttons_;
  std::vector<wchar_t> mnemonics_;
  HWND check_ = nullptr;
  int answer_ = -1;
  bool answered_ = false;
  bool checked_ = false;
};

}  // namespace

void MessageDialogs::failure(std::string_view message) {
  views_.sync_if_changed();
  MessageDialog(views_, L"Niepowodzenie", kFailureIcon, message, {{L"OK"}}).answer();
}

bool MessageDialogs::question(std::string_view question) {
  views_.sync_if_changed();
  // Only "Tak" has index 0, so "Nie", Escape, the close box and a window that could not be made
  // all give false.
  return MessageDialog(views_, L"Pytanie", kQuestionIcon, question, {{L"Tak"}, {L"Nie"}}).answer() == 0;
}

void MessageDialogs::notice(std::string_view heading, std::string_view message) {
  if (notice_hidden(heading)) return;
  views_.sync_if_changed();
  const std::wstring title = heading.empty() ? std::wstring(L"Informacja") : wide_of(heading);
  MessageDialog dialog(views_, title, kNoticeIcon, message, {{L"OK"}},
                       heading.empty() ? nullptr : L"Nie pokazuj więcej tego powiadomienia");
  dialog.answer();
  // Without a heading there is no check box, checked() stays false and nothing is remembered.
  if (dialog.checked()) hide_notice(heading);
}

}  // namespace tlumacz::ui::win32
