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
//
// What makes it cheap: the phrases of each beginning are kept by their
// number of words, and only those whose word count the least similarity
// allows are met; each phrase's words are measured once (their letters);
// what each word costs at least (its length and letters against the other's)
// rules out most phrases before the measure, where the least similarity
// leaves only the table's diagonal, or it with one word left out; the
// measure stops as soon as a phrase cannot reach the least similarity; and a
// translated text met again (a phrase of several documents) gets the
// phrases found for it the first time.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/posting_index.hpp"
#include "engine/similarity.hpp"
#include "engine/text_hash.hpp"
#include "engine/text_numbers.hpp"

namespace tlumacz::engine {

// A phrase found similar, by its number, and how alike it is in per cent.
struct SimilarPhrase {
  std::uint32_t phrase;
  int similarity;
};

class SimilarPhrases {
 public:
  // Phrases less similar than min_similarity (per cent) are not found; at
  // more than 99 none are.
  explicit SimilarPhrases(int min_similarity) : min_similarity_(min_similarity) {}

  bool wanted() const { return min_similarity_ <= 99; }

  // Adds the next phrase (numbered from 0 in the order added) by its folded
  // text.
  void add(std::string_view folded);

  // Room for the texts that similar_to will be asked for (those of the
  // language's files), met once each.
  void expect_texts(std::size_t texts) {
    if (wanted()) met_.reserve(texts);
  }

  // Each phrase added whose similarity to the folded text is min_similarity
  // or more, except those whose folded text is the same, until a phrase has
  // been found kMostFound times: a phrase like very many others (numbered
  // ones, such as "Pozycja 03757") gets the first ones met, and costs no
  // more. Valid until the next call; no phrase may be added after the first.
  // hash: hash_text(folded), where the caller has it already.
  std::span<const SimilarPhrase> similar_to(std::string_view folded) {
    return similar_to(folded, hash_text(folded));
  }
  std::span<const SimilarPhrase> similar_to(std::string_view folded, std::uint32_t hash);

  static constexpr std::uint32_t kMostFound = 32;

 private:
  struct Added {
    std::uint32_t at;
    std::uint32_t size;
  };
  struct Mark {
    std::uint32_t round = 0;
    std::uint16_t shared = 0;
    std::uint16_t found = 0;
  };
  struct Range {
    std::uint32_t begin;
    std::uint32_t end;
  };

  void freeze();
  // The phrases similar to a text not met before, appended to measured_.
  void measure(std::string_view folded);
  void gather_candidates(std::size_t words, std::size_t needed);
  void walk(std::span<const Posting> phrases, std::uint16_t needed);
  // Whether the text and the phrase of these words may be alike enough, by
  // what each word costs at least where few words may be left out.
  bool may_be_within(const MeasuredWord* words, std::size_t count) const;
  static double least_cost(const MeasuredWord& a, const MeasuredWord& b);
  int similarity_to(std::uint32_t phrase);

  int min_similarity_;
  bool frozen_ = false;
  std::string folded_;
  std::vector<Added> added_;

  // Filled by freeze: each phrase's words (phrase_words_at_[p] to
  // phrase_words_at_[p + 1]), and the phrases by each beginning.
  std::vector<std::uint32_t> phrase_words_at_;
  std::vector<MeasuredWord> phrase_words_;
  PostingIndex beginnings_;
  std::vector<Mark> marks_;
  std::uint32_t open_ = 0;  // phrases found fewer than kMostFound times
  std::uint32_t round_ = 0;

  // Texts met, with what was found for each.
  TextNumbers met_;
  std::vector<Range> met_found_;
  std::vector<SimilarPhrase> measured_;
  std::vector<SimilarPhrase> reported_;

  // The text being measured: its least and most words that a phrase may
  // have, its words and beginnings, and the phrases to measure.
  std::string_view text_;
  std::size_t fewest_ = 0;
  std::size_t most_ = 0;
  std::vector<std::string_view> words_of_text_;
  std::vector<MeasuredWord> text_words_;
  std::vector<std::uint32_t> keys_;
  std::vector<std::span<const Posting>> shared_;  // of its beginnings not too common
  std::vector<std::uint32_t> candidates_;
  // The most distance (with a slack) from a phrase of as many words as the
  // text, or of one more, that may still be alike enough.
  double most_of_as_many_ = 0;
  double most_of_one_more_ = 0;
  mutable std::vector<double> after_;
  SimilarityMeasure measure_;
};

}  // namespace tlumacz::engine
