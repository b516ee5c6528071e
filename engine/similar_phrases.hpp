// The untranslated phrases of a language by the words they are made of, for
// finding those similar to a translated phrase (engine/similarity.hpp) while
// the language's files are read once.
//
// A phrase is found through the first four characters of its words of three
// characters or more (so that "netto" and "netta" meet, and "do", "z" lead
// nowhere): only phrases that share such beginnings with at least half the
// translated one's words (one at least) are measured. A beginning that very
// many phrases share ("prze", a word of every phrase) tells them apart from
// nothing and is not followed, which keeps a language's cost near linear in
// its files. So a phrase whose words all begin otherwise is not found, however
// alike by the measure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tlumacz::engine {

class SimilarPhrases {
 public:
  // Phrases less similar than min_similarity (per cent) are not found; at
  // more than 99 none are.
  explicit SimilarPhrases(int min_similarity) : min_similarity_(min_similarity) {}

  bool wanted() const { return min_similarity_ <= 99; }

  // Adds phrase number phrase (numbered from 0 in the order added) by its
  // folded text.
  void add(std::uint32_t phrase, std::string_view folded);

  // Calls found(phrase, similarity) for each phrase added whose similarity
  // to the folded text is min_similarity or more, except those whose folded
  // text is the same, until a phrase has been found kMostFound times: a
  // phrase like very many others (numbered ones, such as "Pozycja 03757")
  // gets the first ones met, and costs no more. No phrase may be added
  // after the first call.
  template <typename Found>
  void each_similar(std::string_view folded, Found found) {
    candidates(folded);
    for (std::uint32_t phrase : candidates_) {
      const int alike = similarity_to(phrase);
      if (alike < min_similarity_) continue;
      count_found(phrase);
      found(phrase, alike);
    }
  }

  static constexpr std::uint32_t kMostFound = 32;

 private:
  struct Entry {
    std::uint32_t phrase;
    std::uint32_t at;
    std::uint32_t size;
  };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };

  void freeze();
  // The phrases that share a beginning of a word with the folded text, in
  // candidates_, each once; words_ gets the text's words.
  void candidates(std::string_view folded);
  int similarity_to(std::uint32_t phrase) const;
  void count_found(std::uint32_t phrase);

  int min_similarity_;
  std::string folded_;
  std::vector<Entry> entries_;
  std::vector<std::vector<std::string_view>> phrase_words_;
  std::vector<std::string_view> phrase_texts_;
  std::unordered_map<std::string, std::vector<std::uint32_t>, KeyHash, std::equal_to<>> by_key_;
  bool frozen_ = false;
  std::vector<std::uint32_t> seen_;
  std::vector<std::uint32_t> shared_;
  std::vector<std::uint32_t> found_;  // the times each phrase was found
  std::uint32_t open_ = 0;            // phrases found fewer than kMostFound times
  std::vector<std::string_view> keys_;
  std::uint32_t round_ = 0;
  std::vector<std::uint32_t> candidates_;
  std::vector<std::string_view> words_;
  std::string_view text_;
};

}  // namespace tlumacz::engine
