// The word beginnings of untranslated phrases and the measuring of the
// phrases that share one with a translated phrase.
#include "engine/similar_phrases.hpp"

#include <algorithm>
#include <cstring>

namespace tlumacz::engine {
namespace {

// A beginning shared by more phrases than this is not followed.
constexpr std::size_t kCommonBeginning = 256;
constexpr std::size_t kBeginning = 4;
constexpr std::size_t kShortestWord = 3;

// The beginning of a word of kShortestWord bytes or more, its bytes in one
// number: no byte of a word is 0, so that shorter beginnings differ too.
std::uint32_t beginning_key(std::string_view word) {
  std::uint32_t key = 0;
  std::memcpy(&key, word.data(), std::min(word.size(), kBeginning));
  return key;
}

std::size_t beginning_hash(std::uint32_t key) {
  return static_cast<std::size_t>((std::uint64_t{key} * 0x9E3779B97F4A7C15ull) >> 32);
}

void sort_unique(std::vector<std::uint32_t>& keys) {
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

}  // namespace

void SimilarPhrases::add(std::string_view folded) {
  if (!wanted()) return;
  added_.push_back({static_cast<std::uint32_t>(folded_.size()), static_cast<std::uint32_t>(folded.size())});
  folded_.append(folded);
}

// The words of each phrase by their numbers, the words measured once, and
// each beginning with the phrases that have it.
void SimilarPhrases::freeze() {
  frozen_ = true;
  const auto count = static_cast<std::uint32_t>(added_.size());
  phrase_texts_.resize(count);
  phrase_words_at_.resize(count + 1);
  marks_.assign(count, Mark{});
  open_ = count;
  std::vector<std::vector<std::uint32_t>> keys(count);
  for (std::uint32_t phrase = 0; phrase < count; ++phrase) {
    const std::string_view text = std::string_view(folded_).substr(added_[phrase].at, added_[phrase].size);
    phrase_texts_[phrase] = text;
    phrase_words_at_[phrase] = static_cast<std::uint32_t>(phrase_words_.size());
    folded_words(text, words_of_text_);
    for (std::string_view word : words_of_text_) {
      phrase_words_.push_back(words_.insert(word).first);
      if (word.size() >= kShortestWord) keys[phrase].push_back(beginning_key(word));
    }
    sort_unique(keys[phrase]);
  }
  phrase_words_at_[count] = static_cast<std::uint32_t>(phrase_words_.size());
  measured_words_.resize(words_.size());
  for (std::uint32_t word = 0; word < words_.size(); ++word) {
    measured_words_[word] = measured_word(words_.text(word));
  }
  index_beginnings(keys);
}

// An open-addressed table of the beginnings, each with its run of postings,
// filled in three passes: the phrases of each beginning counted, the runs
// placed, and the postings written in the order of the phrases' word counts.
void SimilarPhrases::index_beginnings(const std::vector<std::vector<std::uint32_t>>& keys) {
  std::size_t total = 0, most_words = 0;
  for (std::uint32_t phrase = 0; phrase < keys.size(); ++phrase) {
    total += keys[phrase].size();
    most_words = std::max<std::size_t>(most_words, phrase_words_at_[phrase + 1] - phrase_words_at_[phrase]);
  }
  std::size_t size = 16;
  while (size < 2 * total) size *= 2;
  beginnings_.assign(size, Beginning{});
  const std::size_t mask = size - 1;
  const auto slot = [&](std::uint32_t key) -> Beginning& {
    std::size_t i = beginning_hash(key) & mask;
    while (beginnings_[i].key != 0 && beginnings_[i].key != key) i = (i + 1) & mask;
    beginnings_[i].key = key;
    return beginnings_[i];
  };
  for (const std::vector<std::uint32_t>& phrase_keys : keys) {
    for (std::uint32_t key : phrase_keys) ++slot(key).end;
  }
  std::uint32_t placed = 0;
  for (Beginning& beginning : beginnings_) {
    const std::uint32_t phrases = beginning.end;
    beginning.begin = beginning.end = placed;
    placed += phrases;
  }
  // The phrases by word count (a counting sort, which keeps their order).
  std::vector<std::uint32_t> by_words(most_words + 2, 0);
  const auto words_of = [&](std::uint32_t phrase) { return phrase_words_at_[phrase + 1] - phrase_words_at_[phrase]; };
  for (std::uint32_t phrase = 0; phrase < keys.size(); ++phrase) ++by_words[words_of(phrase) + 1];
  for (std::size_t i = 1; i < by_words.size(); ++i) by_words[i] += by_words[i - 1];
  std::vector<std::uint32_t> order(keys.size());
  for (std::uint32_t phrase = 0; phrase < keys.size(); ++phrase) order[by_words[words_of(phrase)]++] = phrase;
  postings_.resize(placed);
  for (std::uint32_t phrase : order) {
    for (std::uint32_t key : keys[phrase]) postings_[slot(key).end++] = {words_of(phrase), phrase};
  }
}

const SimilarPhrases::Beginning* SimilarPhrases::beginning(std::uint32_t key) const {
  const std::size_t mask = beginnings_.size() - 1;
  for (std::size_t i = beginning_hash(key) & mask;; i = (i + 1) & mask) {
    const Beginning& beginning = beginnings_[i];
    if (beginning.key == key) return &beginning;
    if (beginning.key == 0) return nullptr;
  }
}

std::span<const SimilarPhrase> SimilarPhrases::similar_to(std::string_view folded) {
  reported_.clear();
  if (!wanted()) return {};
  if (!frozen_) freeze();
  if (open_ == 0) return {};
  const auto [number, fresh] = met_.insert(folded);
  if (fresh) {
    const auto begin = static_cast<std::uint32_t>(measured_.size());
    measure(folded);
    met_found_.push_back({begin, static_cast<std::uint32_t>(measured_.size())});
  }
  // What was found for the text the first time, less the phrases found
  // kMostFound times since: the same as measuring it again.
  const Range found = met_found_[number];
  for (std::uint32_t i = found.begin; i < found.end; ++i) {
    Mark& mark = marks_[measured_[i].phrase];
    if (mark.found >= kMostFound) continue;
    if (++mark.found == kMostFound) --open_;
    reported_.push_back(measured_[i]);
  }
  return reported_;
}

void SimilarPhrases::measure(std::string_view folded) {
  text_ = folded;
  folded_words(folded, words_of_text_);
  text_words_.clear();
  text_word_numbers_.clear();
  keys_.clear();
  for (std::string_view word : words_of_text_) {
    text_words_.push_back(measured_word(word));
    text_word_numbers_.push_back(words_.find(word));
    if (word.size() >= kShortestWord) keys_.push_back(beginning_key(word));
  }
  sort_unique(keys_);
  if (keys_.empty()) return;
  gather_candidates(words_of_text_.size());
  for (std::uint32_t phrase : candidates_) {
    const int alike = similarity_to(phrase);
    if (alike >= min_similarity_) measured_.push_back({phrase, alike});
  }
}

// The phrases, each once, whose word count the least similarity allows and
// that share the beginnings of half the text's words at least (one at
// least), as phrases alike enough do.
void SimilarPhrases::gather_candidates(std::size_t words) {
  // (Counted up to 65,535 shared, as a phrase of more words would be.)
  const std::size_t half = std::min<std::size_t>((keys_.size() + 1) / 2, UINT16_MAX);
  const auto needed = static_cast<std::uint16_t>(std::max<std::size_t>(1, half));
  const auto least = static_cast<std::size_t>(std::max(min_similarity_, 0));
  const std::size_t fewest = std::max<std::size_t>(1, (least * words + 99) / 100);
  const std::size_t most = least == 0 ? SIZE_MAX : 100 * words / least;
  if (++round_ == 0) {
    for (Mark& mark : marks_) mark.round = 0;
    round_ = 1;
  }
  candidates_.clear();
  for (std::uint32_t key : keys_) {
    const Beginning* found = beginning(key);
    if (!found || found->end - found->begin > kCommonBeginning) continue;
    const Posting* const begin = postings_.data() + found->begin;
    const Posting* const end = postings_.data() + found->end;
    const Posting* posting = std::partition_point(begin, end,
                                                  [&](const Posting& p) { return p.words < fewest; });
    for (; posting != end && posting->words <= most; ++posting) {
      Mark& mark = marks_[posting->phrase];
      if (mark.found >= kMostFound) continue;
      if (mark.round != round_) {
        mark.round = round_;
        mark.shared = 0;
      }
      if (mark.shared < needed && ++mark.shared == needed) candidates_.push_back(posting->phrase);
    }
  }
}

int SimilarPhrases::similarity_to(std::uint32_t phrase) {
  const std::uint32_t* words = phrase_words_.data() + phrase_words_at_[phrase];
  const std::size_t count = phrase_words_at_[phrase + 1] - phrase_words_at_[phrase];
  const int alike = measure_.similarity(
      text_words_.size(), count, min_similarity_, [&](std::size_t i, std::size_t j, double most) {
        if (text_word_numbers_[i] == words[j]) return 0.0;
        return measure_.different_word_cost(text_words_[i], measured_words_[words[j]], most);
      });
  // Equal folded texts are matched apart; only those of equal words can be.
  return alike == 100 && phrase_texts_[phrase] == text_ ? 0 : alike;
}

}  // namespace tlumacz::engine
