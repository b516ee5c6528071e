// The thread's modality: which windows it disables and how it gives them back.
#include "host/ui/win32/modality.hpp"

#include "host/ui/win32/views.hpp"

namespace tlumacz::ui::win32 {
namespace {

// Adds a shown, enabled window that is not ours to the list in taken.
BOOL CALLBACK take_if_enabled(HWND hwnd, LPARAM taken) {
  if (IsWindowVisible(hwnd) && IsWindowEnabled(hwnd) && !is_ours(hwnd)) {
    reinterpret_cast<std::vector<HWND>*>(taken)->push_back(hwnd);
  }
  return TRUE;
}

}  // namespace

bool is_ours(HWND hwnd) {
  // Up through parents and owners (GetParent gives a popup's owner): a
  // dialog of ours that the host's window owns is ours all the same.
  for (HWND h = hwnd; h; h = GetParent(h)) {
    if (NativeWindow::of(h)) return true;
  }
  return false;
}

void ThreadModality::set(bool modal_up) {
  if (modal_up == up_) return;
  up_ = modal_up;
  if (up_) {
    disable_others();
  } else {
    give_back();
  }
}

void ThreadModality::disable_others() {
  // The window a person worked in: the active one, or where the modal
  // window already took the activation, the first of its owners that is
  // not ours.
  active_ = GetActiveWindow();
  while (active_ && is_ours(active_)) active_ = GetWindow(active_, GW_OWNER);
  EnumThreadWindows(GetCurrentThreadId(), take_if_enabled, reinterpret_cast<LPARAM>(&disabled_));
  for (HWND hwnd : disabled_) EnableWindow(hwnd, FALSE);
}

void ThreadModality::give_back() {
  for (HWND hwnd : disabled_) {
    if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
  }
  disabled_.clear();
  // The host's window that was active takes the activation back; where one
  // of ours was, the backend gives it back with the model's focus.
  if (active_ && IsWindow(active_) && IsWindowVisible(active_) && IsWindowEnabled(active_)) {
    SetForegroundWindow(active_);
  }
  active_ = nullptr;
}

}  // namespace tlumacz::ui::win32
