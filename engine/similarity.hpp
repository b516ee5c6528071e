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
#pragma once

#include <string_view>
#include <vector>

namespace tlumacz::engine {

// The words of a folded text, as views into it.
std::vector<std::string_view> folded_words(std::string_view folded);
// The same into words, replacing what it held (its room kept).
void folded_words(std::string_view folded, std::vector<std::string_view>& words);

// The similarity of two texts given as their folded words, 0 to 100; 0 when
// either has none. below: the similarity under which the exact figure does
// not matter, so that texts whose word counts alone keep them under it are
// given 0 without more work.
int similarity(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b,
               int below = 0);

}  // namespace tlumacz::engine
