// What the host character set needs of the platform: code page 852
// conversions, Unicode case folding and the Polish ordering of texts.
// Internal to the host layer; each platform's file implements it (a table and
// ICU on POSIX, the national language support on Windows).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tlumacz::host::platform {

// The outcome of a conversion.
struct Converted {
  enum Result { ok, stopped, no_converter } result = ok;
  // When stopped: the offset of the first byte that could not be converted.
  std::size_t offset = 0;
};

// Appends the CP852 text as UTF-8 to utf8.
Converted cp852_to_utf8(std::string_view cp852, std::string& utf8);
// Appends the well-formed UTF-8 text as CP852 to cp852; stops at the first
// character that CP852 cannot hold.
Converted utf8_to_cp852(std::string_view utf8, std::string& cp852);
// The well-formed, non-ASCII UTF-8 text folded for comparisons without
// regard to case, as UTF-8.
std::string fold_case(std::string_view utf8);
// The well-formed, non-ASCII UTF-8 text in small letters (Unicode lower
// case, no locale's rules), as UTF-8.
std::string lower_case(std::string_view utf8);
// Rearranges order, indices into utf8_texts (where an ill-formed sequence
// stands for a replacement character), so that their texts are in
// Polish alphabetical order; indices of texts that compare equal keep their
// relative order. False when the platform has no Polish ordering, leaving
// order unchanged.
bool order_polish(const std::vector<std::string>& utf8_texts, std::vector<std::size_t>& order);

}  // namespace tlumacz::host::platform
