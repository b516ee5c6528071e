// Positions, sizes and key codes of the window layer.
//
// A position is a control's lower-left corner relative to its parent's
// lower-left corner, with y growing upward; positions and sizes keep their
// fractions (200.5 stays 200.5). Only an on-screen backend rounds, at its edge.
#pragma once

namespace tlumacz::ui {

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

// Key codes: 65536 plus the Windows virtual-key code of the key, with the
// modifiers held added as the bits kShift, kCtrl and kAlt: Ctrl+F is
// kCtrl + kBase + 'F', Ctrl+Down is kCtrl + kDown. A backend forwards every
// key that its widgets do not take themselves in this form (Window::user_key);
// a button's shortcut matches a code exactly, modifiers included. Letters and
// digits are their capital ASCII codes, as virtual-key codes are. On Windows
// that is kBase + the key-down message's virtual-key code, plus kShift,
// kCtrl and kAlt for the modifiers held; a character typed into a browser
// (the character message, in the host set) goes to Przegladarka::typeAhead.
namespace key {
inline constexpr int kBase = 65536;
inline constexpr int kShift = 1 << 20;
inline constexpr int kCtrl = 1 << 21;
inline constexpr int kAlt = 1 << 22;
inline constexpr int kModifiers = kShift | kCtrl | kAlt;
inline constexpr int kTab = kBase + 0x09;
inline constexpr int kEnter = kBase + 0x0D;
inline constexpr int kEscape = kBase + 0x1B;
inline constexpr int kSpace = kBase + 0x20;
inline constexpr int kPageUp = kBase + 0x21;
inline constexpr int kPageDown = kBase + 0x22;
inline constexpr int kEnd = kBase + 0x23;
inline constexpr int kHome = kBase + 0x24;
inline constexpr int kLeft = kBase + 0x25;
inline constexpr int kUp = kBase + 0x26;
inline constexpr int kRight = kBase + 0x27;
inline constexpr int kDown = kBase + 0x28;
// F1 to F12: 65648 to 65659 (F2 is 65649).
constexpr int F(int n) { return kBase + 0x70 + (n - 1); }
// A letter ('A' to 'Z') or a digit ('0' to '9').
constexpr int character(char c) { return kBase + c; }
// The key without its modifiers, and the modifiers alone.
constexpr int bare(int code) { return code & ~kModifiers; }
constexpr int modifiers(int code) { return code & kModifiers; }
}  // namespace key

}  // namespace tlumacz::ui
