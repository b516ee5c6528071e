// Character sets and keys at the Win32 edge.
#include "host/ui/win32/edge.hpp"

#include "host/charset.hpp"
#include "host/ui/geometry.hpp"
#include "host/ui/screen_edge.hpp"

namespace tlumacz::ui::win32 {
namespace {

// Converts text between the host's character set and the UTF-16 of the wide Win32 API, and turns
// virtual keys into the model's key codes. Text goes through UTF-8 in both directions, and only
// the way back to the host can be refused. The key functions read Shift, Ctrl and Alt from
// GetKeyState, which follows the messages the thread has taken, so they belong in the handling of
// the key itself.
bool held(int virtual_key) { return (GetKeyState(virtual_key) & 0x8000) != 0; }

}  // namespace

std::wstring wide_of_utf8(std::string_view utf8) {
  // MultiByteToWideChar fails on a length of zero. Below, the first call counts the units and the
  // second writes them.
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::wstring wide_of(std::string_view host_text, bool multiline) {
  // On one line, each line break is a space, as a browser's cell shows it.
  if (!multiline) return wide_of_utf8(cell_text(host_text));
  std::wstring wide;
  // In "a\r\nb\nc" the return writes a break, the feed after it is dropped, and the later lone
  // feed writes its own.
  bool after_return = false;
  for (wchar_t c : wide_of_utf8(readable_utf8(host_text))) {
    // A line feed after a carriage return ends the same line.
    if (c == L'\r' || (c == L'\n' && !after_return)) {
      wide += L"\r\n";
    } else if (c != L'\n') {
      wide.push_back(c);
    }
    after_return = c == L'\r';
  }
  return wide;
}

std::optional<std::string> host_of(std::wstring_view typed) {
  std::string utf8;
  if (!typed.empty()) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, typed.data(), static_cast<int>(typed.size()), nullptr, 0,
                                      nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(n));
    WideCharToMultiByte(CP_UTF8, 0, typed.data(), static_cast<int>(typed.size()), utf8.data(), n, nullptr,
                        nullptr);
  }
  std::string text;
  if (!host::from_utf8(utf8, text)) return std::nullopt;
  return text;
}

std::wstring window_text(HWND window) {
  // One unit more for the terminator that GetWindowTextW writes; the resize then cuts the text to
  // the count it copied.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

bool is_command_key(WPARAM virtual_key) {
  // With Ctrl or Alt held, any key but those two themselves is a command, letters included.
  if (held(VK_CONTROL) || held(VK_MENU)) return virtual_key != VK_CONTROL && virtual_key != VK_MENU;
  switch (virtual_key) {
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_TAB:
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_INSERT:
    case VK_DELETE:
      return true;
    default:
      return virtual_key >= VK_F1 && virtual_key <= VK_F24;
  }
}

int model_key(WPARAM virtual_key) {
  // A modifier alone gives 0; otherwise the parts add up, so Ctrl+A is kBase + 65 + kCtrl.
  if (virtual_key == VK_SHIFT || virtual_key == VK_CONTROL || virtual_key == VK_MENU) return 0;
  return key::kBase + static_cast<int>(virtual_key) + (held(VK_SHIFT) ? key::kShift : 0) +
         (held(VK_CONTROL) ? key::kCtrl : 0) + (held(VK_MENU) ? key::kAlt : 0);
}

}  // namespace tlumacz::ui::win32
