// Internal to the Win32 backend: the thread's modality. While a modal window
// of the backend is up (a modal window of the model, a message), the
// thread's other top-level windows that are not the backend's (the host's)
// are disabled, as the platform's task-modal dialogs disable them; the
// backend's own windows beneath are disabled by their views. Once no modal
// window is left, those windows are enabled again, exactly those, and the
// window that was active before takes the activation back.
#pragma once

#include <windows.h>

#include <vector>

namespace tlumacz::ui::win32 {

class ThreadModality {
 public:
  ThreadModality() = default;
  ThreadModality(const ThreadModality&) = delete;
  ThreadModality& operator=(const ThreadModality&) = delete;
  ~ThreadModality() { set(false); }

  // Whether a modal window of the backend is up now; on a change, the
  // other windows are disabled or given back.
  void set(bool modal_up);

 private:
  void disable_others();
  void give_back();

  std::vector<HWND> disabled_;
  HWND active_ = nullptr;
  bool up_ = false;
};

// Whether the window is the backend's, or belongs to one of its windows (a
// tooltip, an opened drop-down list).
bool is_ours(HWND hwnd);

}  // namespace tlumacz::ui::win32
