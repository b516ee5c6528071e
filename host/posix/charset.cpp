// The host character set on POSIX: code page 852 by its table, case folding
// and the Polish ordering through ICU.
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringoptions.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "host/charset_platform.hpp"

namespace tlumacz::host::platform {
namespace {

// Code page 852's bytes 0x80 to 0xFF as Unicode code points (its lower half
// is ASCII). Converted here rather than through iconv, whose converter is a
// module that every process would load (a tenth of a printout's time).
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0};

void append_utf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The code point of the well-formed UTF-8 sequence at in[at], and its size.
char32_t next_code_point(std::string_view in, std::size_t at, std::size_t& size) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(in[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return size = 1, lead;
  if (lead < 0xE0) return size = 2, ((lead & 0x1F) << 6) | (byte(1) & 0x3F);
  if (lead < 0xF0) return size = 3, ((lead & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
  size = 4;
  return ((lead & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
}

// The byte of code page 852 for the code point, or 0 when it has none.
unsigned char cp852_byte(char32_t c) {
  if (c < 0x80) return static_cast<unsigned char>(c);
  const auto at = std::find(kUpperHalf.begin(), kUpperHalf.end(), c);
  return at == kUpperHalf.end() ? 0 : static_cast<unsigned char>(0x80 + (at - kUpperHalf.begin()));
}

icu::UnicodeString unicode(std::string_view utf8) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
}

}  // namespace

Converted cp852_to_utf8(std::string_view cp852, std::string& utf8) {
  utf8.reserve(utf8.size() + cp852.size());
  for (const char c : cp852) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8.push_back(c);
    } else {
      append_utf8(kUpperHalf[byte - 0x80], utf8);
    }
  }
  return {};
}

Converted utf8_to_cp852(std::string_view utf8, std::string& cp852) {
  cp852.reserve(cp852.size() + utf8.size());
  for (std::size_t at = 0, size = 0; at < utf8.size(); at += size) {
    const char32_t c = next_code_point(utf8, at, size);
    const unsigned char byte = cp852_byte(c);
    if (byte == 0 && c != 0) return {Converted::stopped, at};
    cp852.push_back(static_cast<char>(byte));
  }
  return {};
}

std::string fold_case(std::string_view utf8) {
  std::string folded;
  unicode(utf8).foldCase(U_FOLD_CASE_DEFAULT).toUTF8String(folded);
  return folded;
}

// The root locale, so that no locale's rules (a Turkish dotless i) apply.
std::string lower_case(std::string_view utf8) {
  std::string lowered;
  unicode(utf8).toLower(icu::Locale::getRoot()).toUTF8String(lowered);
  return lowered;
}

bool order_polish(const std::vector<std::string>& utf8_texts, std::vector<std::size_t>& order) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale("pl"), status));
  if (U_FAILURE(status)) return false;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    UErrorCode s = U_ZERO_ERROR;
    return collator->compareUTF8(utf8_texts[a], utf8_texts[b], s) == UCOL_LESS;
  });
  return true;
}

}  // namespace tlumacz::host::platform
