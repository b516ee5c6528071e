// The Polish ordering of host texts, compared by the platform in UTF-8.
#include "host/collation.hpp"

#include <algorithm>
#include <numeric>

#include "host/charset.hpp"
#include "host/charset_platform.hpp"

namespace tlumacz::host {

void sort_polish(std::vector<std::string>& texts) {
  // Byte order first, so that texts the platform finds equal stay in it.
  std::sort(texts.begin(), texts.end());
  std::vector<std::string> keys;
  keys.reserve(texts.size());
  for (const std::string& text : texts) {
    std::string utf8;
    if (!to_utf8(text, utf8)) utf8 = text;  // unreadable: its bytes are its key
    keys.push_back(std::move(utf8));
  }
  std::vector<std::size_t> order(texts.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (!platform::order_polish(keys, order)) return;
  std::vector<std::string> sorted;
  sorted.reserve(texts.size());
  for (std::size_t i : order) sorted.push_back(std::move(texts[i]));
  texts = std::move(sorted);
}

}  // namespace tlumacz::host
