// The word-level edit distance behind the similarity of phrases.
#include "engine/similarity.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tlumacz::engine {
namespace {

bool is_word_byte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x80 || (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

// The character edit distance of two words over the longer one's length;
// one row of the table at a time, on the stack for words of up to 63 bytes.
double word_cost(std::string_view a, std::string_view b) {
  if (a == b) return 0;
  if (a.size() < b.size()) std::swap(a, b);
  constexpr std::size_t kOnStack = 64;
  std::uint32_t stack_row[kOnStack];
  std::vector<std::uint32_t> heap_row;
  std::uint32_t* row = stack_row;
  if (b.size() >= kOnStack) {
    heap_row.resize(b.size() + 1);
    row = heap_row.data();
  }
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<std::uint32_t>(j);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::uint32_t diagonal = row[0];
    row[0] = static_cast<std::uint32_t>(i);
    const char letter = a[i - 1];
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::uint32_t above = row[j];
      const std::uint32_t replaced = diagonal + (letter == b[j - 1] ? 0 : 1);
      row[j] = std::min(std::min(above, row[j - 1]) + 1, replaced);
      diagonal = above;
    }
  }
  return static_cast<double>(row[b.size()]) / static_cast<double>(a.size());
}

}  // namespace

std::vector<std::string_view> folded_words(std::string_view folded) {
  std::vector<std::string_view> words;
  folded_words(folded, words);
  return words;
}

void folded_words(std::string_view folded, std::vector<std::string_view>& words) {
  words.clear();
  std::size_t i = 0;
  while (i < folded.size()) {
    while (i < folded.size() && !is_word_byte(folded[i])) ++i;
    const std::size_t start = i;
    while (i < folded.size() && is_word_byte(folded[i])) ++i;
    if (i > start) words.push_back(folded.substr(start, i - start));
  }
}

int similarity(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b,
               int below) {
  const std::size_t words = std::max(a.size(), b.size());
  if (a.empty() || b.empty()) return 0;
  const std::size_t apart = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  // Each word that one text has more costs 1 at least.
  if (100.0 * (1.0 - static_cast<double>(apart) / static_cast<double>(words)) < below) return 0;
  thread_local std::vector<double> row;
  row.resize(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<double>(j);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    double diagonal = row[0];
    row[0] = static_cast<double>(i);
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const double above = row[j];
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + word_cost(a[i - 1], b[j - 1])});
      diagonal = above;
    }
  }
  const double alike = 100.0 * (1.0 - row[b.size()] / static_cast<double>(words));
  return std::max(0, static_cast<int>(std::floor(alike + 1e-9)));
}

}  // namespace tlumacz::engine
