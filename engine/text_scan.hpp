// A quick look through a text for what the checks of a translation look for
// inside it: line breaks ("\n", "\r" and "^"), placeholder marks ("%", "{"
// and "}"), two spaces in a row and bytes above 0x7F. Most translations hold
// none of them, and this spares them the checks' own passes. Sixteen bytes
// at a time where the processor has SSE2, else byte by byte.
#pragma once

#include <string_view>

namespace tlumacz::engine {

// The bits of what a scan found (a mask of bits: returned in a register).
namespace scan {
inline constexpr unsigned kMarks = 1;       // a line break or a placeholder mark
inline constexpr unsigned kTwoSpaces = 2;   // "  "
inline constexpr unsigned kHighBytes = 4;   // a byte above 0x7F
}  // namespace scan

unsigned scan_for_checks(std::string_view text);

}  // namespace tlumacz::engine
