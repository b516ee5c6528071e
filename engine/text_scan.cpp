// The scan of engine/text_scan.hpp: SSE2 compares of sixteen bytes at a time
// (the spaces of each block kept as a bit mask, so that a pair is seen across
// two blocks too), every load within the text; a byte loop for texts shorter
// than eight bytes and where there is no SSE2.
#include "engine/text_scan.hpp"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tlumacz::engine {

namespace {

unsigned scan_bytes(std::string_view text) {
  unsigned flags = 0;
  char before = 0;
  for (const char c : text) {
    switch (c) {
      case '\n':
      case '\r':
      case '^':
      case '%':
      case '{':
      case '}': flags |= scan::kMarks; break;
      case ' ': flags |= before == ' ' ? scan::kTwoSpaces : 0; break;
      default: flags |= static_cast<unsigned char>(c) > 0x7F ? scan::kHighBytes : 0; break;
    }
    before = c;
  }
  return flags;
}

}  // namespace

#if defined(__SSE2__)

namespace {

// Blocks of sixteen bytes of the text; a pair of spaces is looked for
// within each block and, where a block follows the one before it directly,
// across the two.
class BlockScan {
 public:
  // apart: the bit of a space whose left neighbour in the block is not its
  // neighbour in the text (0 for none).
  void add(__m128i bytes, bool follows, unsigned apart = 0) {
    const auto equal = [&](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
    const __m128i breaks = _mm_or_si128(_mm_or_si128(equal('\n'), equal('\r')), equal('^'));
    const __m128i placeholders = _mm_or_si128(_mm_or_si128(equal('%'), equal('{')), equal('}'));
    marks_ = _mm_or_si128(marks_, _mm_or_si128(breaks, placeholders));
    high_ |= static_cast<unsigned>(_mm_movemask_epi8(bytes));
    const auto spaces = static_cast<unsigned>(_mm_movemask_epi8(equal(' ')));
    pairs_ |= (((spaces << 1) & ~apart) | (follows ? space_before_ : 0)) & spaces;
    space_before_ = spaces >> 15;
  }
  unsigned flags() const {
    return (_mm_movemask_epi8(marks_) != 0 ? scan::kMarks : 0) | (pairs_ != 0 ? scan::kTwoSpaces : 0) |
           (high_ != 0 ? scan::kHighBytes : 0);
  }

 private:
  __m128i marks_ = _mm_setzero_si128();
  unsigned high_ = 0;
  unsigned pairs_ = 0;
  unsigned space_before_ = 0;
};

__m128i load16(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

}  // namespace

unsigned scan_for_checks(std::string_view text) {
  const std::size_t size = text.size();
  if (size < 8) return scan_bytes(text);
  BlockScan scan;
  if (size < 16) {
    // The first eight bytes and the last eight, which overlap: a pair
    // across the two halves is within the second.
    std::uint64_t first = 0, last = 0;
    std::memcpy(&first, text.data(), 8);
    std::memcpy(&last, text.data() + size - 8, 8);
    scan.add(_mm_set_epi64x(static_cast<long long>(last), static_cast<long long>(first)), false, 1u << 8);
    return scan.flags();
  }
  std::size_t at = 0;
  for (; at + 16 <= size; at += 16) scan.add(load16(text.data() + at), true);
  // The last sixteen bytes, which overlap the block before: a pair across
  // the two is within that block.
  if (at < size) scan.add(load16(text.data() + size - 16), false);
  return scan.flags();
}

#else

unsigned scan_for_checks(std::string_view text) { return scan_bytes(text); }

#endif

}  // namespace tlumacz::engine
