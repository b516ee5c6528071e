// The Polish ordering of host texts, compared by the platform in UTF-8.
#include "host/collation.hpp"

#include <algorithm>
#include <numeric>

#include "host/charset.hpp"
#include "host/charset_platform.hpp"

namespace tlumacz::host {

std::vector<std::size_t> polish_order(const std::vector<std::string>& texts) {
  std::vector<std::size_t> order(texts.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Byte order first, so that texts the platform finds equal stay in it.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return texts[a] < texts[b]; });
  std::vector<std::string> keys(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (!to_utf8(texts[i], keys[i])) keys[i] = texts[i];  // unreadable: its bytes are its key
  }
  (void)platform::order_polish(keys, order);
  return order;
}

void sort_polish(std::vector<std::string>& texts) {
  std::vector<std::string> sorted;
  sorted.reserve(texts.size());
  for (std::size_t i : polish_order(texts)) sorted.push_back(std::move(texts[i]));
  texts = std::move(sorted);
}

}  // namespace tlumacz::host
