// The word-level edit distance behind the similarity of phrases, and the
// character distance of two words: bit-parallel (one machine word holds a
// column of the table) for words of up to 64 bytes, a row of the table at a
// time for longer ones.
#include "engine/similarity.hpp"

#include <cmath>
#include <string>

namespace tlumacz::engine {
namespace {

// Which bytes are of words, by a table: looked up for every byte of every
// text measured.
struct WordBytes {
  bool of[256] = {};
  constexpr WordBytes() {
    for (int b = 0; b < 256; ++b) {
      of[b] = b >= 0x80 || (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
    }
  }
};
constexpr WordBytes kWordBytes;

bool is_word_byte(char c) { return kWordBytes.of[static_cast<unsigned char>(c)]; }

constexpr std::size_t kMachineWord = 64;

// The edit distance by the table, one row at a time (b the shorter word).
std::size_t table_distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min(std::min(above, row[j - 1]) + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1));
      diagonal = above;
    }
  }
  return row[b.size()];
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
  std::vector<MeasuredWord> first, second;
  for (std::string_view word : a) first.push_back(measured_word(word));
  for (std::string_view word : b) second.push_back(measured_word(word));
  SimilarityMeasure measure;
  return measure.similarity(a.size(), b.size(), below, [&](std::size_t i, std::size_t j, double most) {
    return measure.word_cost(first[i], second[j], most);
  });
}

double SimilarityMeasure::different_word_cost(const MeasuredWord& a, const MeasuredWord& b,
                                              double most) {
  const std::size_t longer = std::max(a.text.size(), b.text.size());
  const std::size_t shorter = std::min(a.text.size(), b.text.size());
  // The most edits within most, and the least that the lengths and the
  // letters call for.
  const double within = most * static_cast<double>(longer) + 1e-9;
  if (within < static_cast<double>(longer)) {
    const auto edits = static_cast<std::size_t>(std::floor(within));
    if (longer - shorter > edits || letters_apart(a, b) > edits) return kTooFar;
  }
  return static_cast<double>(character_distance(a.text, b.text)) / static_cast<double>(longer);
}

// Myers's bit-parallel edit distance, as Hyyrö states it for whole words:
// bit k of the vertical deltas stands for row k + 1 of a column of the table
// over the shorter word; each byte of the longer word is a column.
std::size_t SimilarityMeasure::character_distance(std::string_view a, std::string_view b) {
  if (a.size() < b.size()) std::swap(a, b);
  if (b.empty()) return a.size();
  if (b.size() > kMachineWord) return table_distance(a, b);
  for (std::size_t k = 0; k < b.size(); ++k) {
    positions_[static_cast<unsigned char>(b[k])] |= std::uint64_t{1} << k;
  }
  const std::uint64_t last = std::uint64_t{1} << (b.size() - 1);
  std::uint64_t plus = ~std::uint64_t{0}, minus = 0;
  std::size_t distance = b.size();
  for (char c : a) {
    const std::uint64_t equal = positions_[static_cast<unsigned char>(c)];
    const std::uint64_t vertical = equal | minus;
    const std::uint64_t horizontal = (((equal & plus) + plus) ^ plus) | equal;
    std::uint64_t up = minus | ~(horizontal | plus);
    std::uint64_t down = plus & horizontal;
    if (up & last) {
      ++distance;
    } else if (down & last) {
      --distance;
    }
    up = (up << 1) | 1;
    down <<= 1;
    plus = down | ~(vertical | up);
    minus = up & vertical;
  }
  for (char c : b) positions_[static_cast<unsigned char>(c)] = 0;
  return distance;
}

int SimilarityMeasure::per_cent(double distance, std::size_t words) {
  const double alike = 100.0 * (1.0 - distance / static_cast<double>(words));
  return std::max(0, static_cast<int>(std::floor(alike + 1e-9)));
}

}  // namespace tlumacz::engine
