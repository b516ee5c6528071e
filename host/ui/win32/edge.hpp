// The edge between the window layer and the Win32 controls: host texts
// become UTF-16 and typed UTF-16 becomes host text, and the platform's keys
// meet the window layer's key codes. Positions are rounded by
// host/ui/screen_edge.hpp; nothing else in the backend converts a character set.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace tlumacz::ui::win32 {

// A host text as UTF-16 for a control. Bytes that the host character set
// cannot read are shown as '?'. Carriage returns become line breaks (CR LF)
// when multiline, else spaces.
std::wstring wide_of(std::string_view host_text, bool multiline = false);
// A UTF-8 text as UTF-16.
std::wstring wide_of_utf8(std::string_view utf8);
// What a person typed, in the host character set; nothing when the host
// character set cannot hold it.
std::optional<std::string> host_of(std::wstring_view typed);
// The text of a control's window.
std::wstring window_text(HWND window);

// Whether a key goes to the window layer before the control with the focus
// sees it: every key that types no character (function keys, Enter, Escape,
// Tab, the arrows and their kin) and every key held with Ctrl or Alt.
// Character keys stay with the control.
bool is_command_key(WPARAM virtual_key);
// The window layer's key code of a key pressed with the modifiers held now:
// 65536 + virtual-key code, plus key::kShift, kCtrl and kAlt; 0 for a
// modifier key on its own.
int model_key(WPARAM virtual_key);

}  // namespace tlumacz::ui::win32
