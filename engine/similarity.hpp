// How similar two phrases are, in per cent: a word-level edit distance over
// their texts folded for search (case and accents aside, host::fold_for_search).
//
// The texts are cut into words at every ASCII character that is not a letter
// or a digit. Leaving a word out or putting one in costs 1; putting one word
// for another costs the share of its characters that must change: their
// character edit distance over the longer word's length, so "netto" for
// "brutto" costs 3/6. The similarity is 100 * (1 - distance / words), with
// words the number of words of the longer text, rounded down: "Kwota netto"
// and "Kwota brutto" are 75 % alike, "Numer faktury" and "Numer faktur"
// 92 %. Written here rather than taken from a fuzzy-matching library of the
// distribution (rapidfuzz ranks by characters, where one long word outweighs
// several short ones, while phrases of printouts differ by words), and the
// engine is built for the Windows DLL too, which links no such library.
//
// Where only similarities from a least one on matter, the measure stops as
// soon as the distance must exceed what that one allows: texts whose word
// counts alone keep them under it are not measured, a path of the word table
// that must leave out or put in more words than the rest allows is not
// followed, and two words are compared character by character only when
// their lengths and letters leave their cost within what is left.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace tlumacz::engine {

// The words of a folded text, as views into it.
std::vector<std::string_view> folded_words(std::string_view folded);
// The same into words, replacing what it held (its room kept).
void folded_words(std::string_view folded, std::vector<std::string_view>& words);

// The similarity of two texts given as their folded words, 0 to 100; 0 when
// either has none. below: the similarity under which the exact figure does
// not matter; such texts may be given any figure under it (0 mostly).
int similarity(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b,
               int below = 0);

// A word with a summary of its letters (one bit for each byte value modulo
// 64), which bounds its character distance to another word cheaply.
struct MeasuredWord {
  std::string_view text;
  std::uint64_t letters = 0;
};
inline MeasuredWord measured_word(std::string_view text) {
  MeasuredWord word{text, 0};
  for (char c : text) word.letters |= std::uint64_t{1} << (static_cast<unsigned char>(c) % 64);
  return word;
}

// The bits set (as std::popcount, which a build for any x86 calls out of
// line for).
inline std::size_t bits_set(std::uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555ull;
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<std::size_t>((x * 0x0101010101010101ull) >> 56);
}

// How many letters one word has that the other lacks, at least: each needs
// an edit of its own.
inline std::size_t letters_apart(const MeasuredWord& a, const MeasuredWord& b) {
  return std::max(bits_set(a.letters & ~b.letters), bits_set(b.letters & ~a.letters));
}

// Whether texts of n and m words may be below per cent alike or more: each
// word that one has more costs 1 at least.
inline bool word_counts_allow(std::size_t n, std::size_t m, int below) {
  return 100 * std::min(n, m) >= static_cast<std::size_t>(std::max(below, 0)) * std::max(n, m);
}

// The measure's working room, kept from one use to the next (one thread at a
// time).
class SimilarityMeasure {
 public:
  static constexpr double kTooFar = std::numeric_limits<double>::infinity();

  // What putting word b for word a costs (0 when they are equal); kTooFar
  // when that is certainly more than most.
  double word_cost(const MeasuredWord& a, const MeasuredWord& b, double most) {
    return same_word(a, b) ? 0 : different_word_cost(a, b, most);
  }
  static bool same_word(const MeasuredWord& a, const MeasuredWord& b) {
    return a.letters == b.letters && a.text == b.text;
  }
  // What putting word b for word a costs at least, cheaply: nothing when
  // they are equal, else an edit for each character that one has more and
  // each letter that one has and the other lacks, one at least.
  static double least_word_cost(const MeasuredWord& a, const MeasuredWord& b) {
    if (same_word(a, b)) return 0;
    const std::size_t longer = std::max(a.text.size(), b.text.size());
    const std::size_t edits =
        std::max({std::size_t{1}, longer - std::min(a.text.size(), b.text.size()), letters_apart(a, b)});
    return static_cast<double>(edits) / static_cast<double>(longer);
  }
  // The most distance of texts of so many words (the longer's) that may give
  // below per cent, as the measure rounds, with a margin.
  static double most_distance(std::size_t words, int below) {
    return static_cast<double>(words) * (100.0 - below + 1e-9) / 100.0 + 1e-7;
  }
  // The same for words known to differ.
  double different_word_cost(const MeasuredWord& a, const MeasuredWord& b, double most);

  // The similarity of texts of n and m words, given what putting word j of
  // the second for word i of the first costs as cost(i, j, most) gives it
  // (as word_cost does); under below (0 mostly) when it is under below.
  template <typename Cost>
  int similarity(std::size_t n, std::size_t m, int below, Cost&& cost);

 private:
  std::size_t character_distance(std::string_view a, std::string_view b);
  static int per_cent(double distance, std::size_t words);

  std::uint64_t positions_[256] = {};  // of each byte in the shorter word
  std::vector<double> row_;
};

// The word table, one row at a time. A cell's distance plus the words that
// the rest must still leave out or put in (1 each) is what a path through it
// costs at least; a cell over most is not followed (kTooFar), and a
// replacement is measured only where it could be the cell's cheapest way.
// Where the result is below or more, it is the plain table's result: its best
// path passes through followed cells only.
template <typename Cost>
int SimilarityMeasure::similarity(std::size_t n, std::size_t m, int below, Cost&& cost) {
  if (n == 0 || m == 0 || !word_counts_allow(n, m, below)) return 0;
  const std::size_t words = std::max(n, m);
  // (The margin: only what plainly exceeds it is cut short.)
  const double most = most_distance(words, below);
  if (n == m && most < 2) {
    // No word may be left out and another put in: the table's diagonal
    // alone, as it adds it up (any other path costs 2 at least).
    double distance = 0;
    for (std::size_t i = 0; i < n && distance <= most; ++i) distance += cost(i, i, most - distance);
    return distance > most ? 0 : per_cent(distance, words);
  }
  const auto rest = [&](std::size_t i, std::size_t j) {
    const std::size_t left_a = n - i, left_b = m - j;
    return static_cast<double>(left_a > left_b ? left_a - left_b : left_b - left_a);
  };
  row_.resize(m + 1);
  for (std::size_t j = 0; j <= m; ++j) {
    row_[j] = static_cast<double>(j) + rest(0, j) > most ? kTooFar : static_cast<double>(j);
  }
  for (std::size_t i = 1; i <= n; ++i) {
    double diagonal = row_[0];
    row_[0] = static_cast<double>(i) + rest(i, 0) > most ? kTooFar : static_cast<double>(i);
    bool followed = row_[0] != kTooFar;
    for (std::size_t j = 1; j <= m; ++j) {
      const double above = row_[j];
      const double still = rest(i, j);
      double best = std::min(above, row_[j - 1]) + 1;
      if (diagonal < best && diagonal + still <= most) {
        best = std::min(best, diagonal + cost(i - 1, j - 1, most - still - diagonal));
      }
      if (best + still > most) best = kTooFar;
      followed = followed || best != kTooFar;
      row_[j] = best;
      diagonal = above;
    }
    if (!followed) return 0;
  }
  return row_[m] == kTooFar ? 0 : per_cent(row_[m], words);
}

}  // namespace tlumacz::engine
