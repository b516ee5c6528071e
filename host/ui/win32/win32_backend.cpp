// The Win32 backend: opening it, the message hook that routes keys, the
// timer that shows the model's changes, and the nested message loop.
#include "host/ui/win32/win32_backend.hpp"

#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include "host/ui/backend_choice.hpp"
#include "host/ui/win32/edge.hpp"
#include "host/ui/win32/views.hpp"

namespace tlumacz::ui {
namespace win32 {
namespace {

// How often the thread's timer looks for changes of the model, in ms.
constexpr UINT kRefreshInterval = 50;

Win32Backend* running = nullptr;

}  // namespace

Win32Backend::Win32Backend() : views_(std::make_unique<Views>()), messages_(*views_) {}

Win32Backend::~Win32Backend() {
  if (timer_) KillTimer(nullptr, timer_);
  if (hook_) UnhookWindowsHookEx(hook_);
  views_.reset();
  if (running == this) running = nullptr;
}

std::unique_ptr<Win32Backend> Win32Backend::open(std::string& why_not) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  if (!InitCommonControlsEx(&controls)) {
    why_not = "the common controls (comctl32) cannot be initialised";
    return nullptr;
  }
  if (!NativeWindow::register_class()) {
    why_not = "the window class cannot be registered";
    return nullptr;
  }
  std::unique_ptr<Win32Backend> backend(new Win32Backend());
  backend->hook_ = SetWindowsHookExW(WH_GETMESSAGE, on_message, nullptr, GetCurrentThreadId());
  if (!backend->hook_) {
    why_not = "the message hook for the keys cannot be installed";
    return nullptr;
  }
  backend->timer_ = SetTimer(nullptr, 0, kRefreshInterval, on_timer);
  running = backend.get();
  return backend;
}

namespace {

// A person's key or mouse button, after which a native control may hold a
// state of its own that the model follows (the caret of an edit field).
bool is_input(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR || message == WM_LBUTTONUP;
}

}  // namespace

// A key for one of our windows leaves the queue here and comes back to that
// window as kKeyMessage, handled by its window procedure; keys that type a
// character stay with the control.
LRESULT CALLBACK Win32Backend::on_message(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION && wparam == PM_REMOVE) {
    auto* message = reinterpret_cast<MSG*>(lparam);
    // Alt+letter is a button's mnemonic; Alt with any other key (Alt+F4)
    // stays the system's.
    const bool key = message->message == WM_KEYDOWN ||
                     (message->message == WM_SYSKEYDOWN &&
                      (message->wParam == VK_F10 || is_mnemonic_key(message->wParam)));
    if (key && message->hwnd && is_command_key(message->wParam)) {
      HWND root = GetAncestor(message->hwnd, GA_ROOT);
      if (NativeWindow::of(root)) {
        PostMessageW(root, kKeyMessage, message->wParam, message->lParam);
        message->message = WM_NULL;
      }
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

void CALLBACK Win32Backend::on_timer(HWND, UINT, UINT_PTR, DWORD) {
  if (running) running->views_->sync_if_changed();
}

void Win32Backend::refresh() { views_->sync_if_changed(); }

void Win32Backend::run_until(const std::function<bool()>& done) {
  views_->run_until(done, [] {
    MSG message;
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      // The host's loop is to end: it sees the quit message too.
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
    if (is_input(message.message)) {
      if (NativeWindow* window = NativeWindow::of(GetAncestor(message.hwnd, GA_ROOT))) {
        window->input_done(message.hwnd);
      }
    }
    return true;
  });
}

}  // namespace win32

std::unique_ptr<Backend> make_screen_backend(std::string& why_not) {
  return win32::Win32Backend::open(why_not);
}

}  // namespace tlumacz::ui
