// The rule by which a printout looks a label up: a trailing run of colons
// and spaces is split off before the lookup and put back after it. The
// function interface translates by it, tools that write translations store
// a label under the key that a printout looks up, and suggestions match
// phrases by it.
#pragma once

#include <cstddef>
#include <string_view>

namespace tlumacz::engine {

// Where the trailing run of colons and spaces of the text begins (the size
// of the text when there is none). Tabs and line breaks are not part of it.
inline std::size_t label_suffix_start(std::string_view text) {
  std::size_t start = text.size();
  while (start > 0 && (text[start - 1] == ':' || text[start - 1] == ' ')) --start;
  return start;
}

}  // namespace tlumacz::engine
