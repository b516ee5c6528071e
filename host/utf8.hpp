// Reading UTF-8 one code point at a time, the same on every platform.
//
// Well formed means the Unicode definition: no over-long forms, no
// surrogates, nothing above U+10FFFF, no cut-off sequences.
#pragma once

#include <cstddef>
#include <string_view>

namespace tlumacz::host::utf8 {

// Sentinel for an ill-formed sequence.
inline constexpr char32_t kIllFormed = 0xFFFFFFFF;

// The code point that starts at text[i], advancing i past it. For an
// ill-formed sequence returns kIllFormed and advances i past its maximal
// well-formed prefix (at least one byte). Requires i < text.size().
constexpr char32_t next(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(i++);
  if (lead < 0x80) return lead;
  std::size_t trail_count;
  char32_t c;
  // The allowed range of the first trail byte, which rules out over-long
  // forms, surrogates and values above U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail_count = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail_count = 2;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail_count = 3;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return kIllFormed;
  }
  for (std::size_t k = 0; k < trail_count; ++k) {
    if (i >= text.size()) return kIllFormed;
    const unsigned char trail = byte(i);
    if (trail < low || trail > high) return kIllFormed;
    low = 0x80;
    high = 0xBF;
    c = (c << 6) | (trail & 0x3F);
    ++i;
  }
  return c;
}

// The offset of the first byte that does not start a well-formed character,
// or text.size() when the whole text is well formed.
constexpr std::size_t first_ill_formed(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    if (next(text, i) == kIllFormed) return start;
  }
  return text.size();
}

}  // namespace tlumacz::host::utf8
