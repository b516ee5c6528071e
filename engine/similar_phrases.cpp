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
// What a sum of least costs, added in another order than the measure adds
// them, may be off by.
constexpr double kSlack = 1e-9;
constexpr std::size_t kShortRun = 32;

// 1 / i for the lengths of short words.
struct Reciprocals {
  static constexpr std::size_t kShort = 64;
  double of[kShort] = {};
  constexpr Reciprocals() {
    for (std::size_t i = 1; i < kShort; ++i) of[i] = 1.0 / static_cast<double>(i);
  }
};
constexpr Reciprocals kReciprocals;

// The beginning of a word of kShortestWord bytes or more, its bytes in one
// number (as they lie in memory): no byte of a word is 0, so that shorter
// beginnings differ too. (Read in one load, not byte by byte.)
std::uint32_t beginning_key(std::string_view word) {
  std::uint32_t key = 0;
  if (word.size() >= kBeginning) {
    std::memcpy(&key, word.data(), kBeginning);
    return key;
  }
  for (std::size_t i = word.size(); i-- > 0;) {
    key = key << 8 | static_cast<unsigned char>(word[i]);
  }
  return key;
}

// (An insertion sort that leaves out repeats where there are few, as most
// phrases have.)
void sort_unique(std::vector<std::uint32_t>& keys) {
  if (keys.size() > 16) {
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return;
  }
  std::size_t kept = keys.empty() ? 0 : 1;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const std::uint32_t key = keys[i];
    std::size_t at = kept;
    for (; at > 0 && keys[at - 1] > key; --at) keys[at] = keys[at - 1];
    if (at > 0 && keys[at - 1] == key) {
      // A repeat: the keys moved up go back.
      for (; at < kept; ++at) keys[at] = keys[at + 1];
      continue;
    }
    keys[at] = key;
    ++kept;
  }
  keys.resize(kept);
}

}  // namespace

void SimilarPhrases::add(std::string_view folded) {
  if (!wanted()) return;
  added_.push_back({static_cast<std::uint32_t>(folded_.size()), static_cast<std::uint32_t>(folded.size())});
  folded_.append(folded);
}

// Each phrase's words, measured once, and beginnings; the phrases by each
// beginning.
void SimilarPhrases::freeze() {
  frozen_ = true;
  const auto count = static_cast<std::uint32_t>(added_.size());
  phrase_words_at_.resize(count + 1);
  std::vector<std::uint32_t> words(count), keys_at(count + 1);
  std::vector<std::uint32_t> keys;
  marks_.assign(count, Mark{});
  open_ = count;
  for (std::uint32_t phrase = 0; phrase < count; ++phrase) {
    phrase_words_at_[phrase] = static_cast<std::uint32_t>(phrase_words_.size());
    keys_at[phrase] = static_cast<std::uint32_t>(keys.size());
    folded_words(std::string_view(folded_).substr(added_[phrase].at, added_[phrase].size), words_of_text_);
    keys_.clear();
    for (std::string_view word : words_of_text_) {
      phrase_words_.push_back(measured_word(word));
      if (word.size() >= kShortestWord) keys_.push_back(beginning_key(word));
    }
    sort_unique(keys_);
    keys.insert(keys.end(), keys_.begin(), keys_.end());
    words[phrase] = static_cast<std::uint32_t>(words_of_text_.size());
  }
  phrase_words_at_[count] = static_cast<std::uint32_t>(phrase_words_.size());
  keys_at[count] = static_cast<std::uint32_t>(keys.size());
  beginnings_.build(words, keys, keys_at);
}

std::span<const SimilarPhrase> SimilarPhrases::similar_to(std::string_view folded, std::uint32_t hash) {
  reported_.clear();
  if (!wanted()) return {};
  if (!frozen_) freeze();
  if (open_ == 0) return {};
  const auto [number, fresh] = met_.insert(folded, hash);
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
  keys_.clear();
  for (std::string_view word : words_of_text_) {
    if (word.size() >= kShortestWord) keys_.push_back(beginning_key(word));
  }
  sort_unique(keys_);
  if (keys_.empty()) return;
  // (Counted up to 65,535 shared, as a phrase of more words would be.)
  const std::size_t needed = std::max<std::size_t>(1, std::min<std::size_t>((keys_.size() + 1) / 2, UINT16_MAX));
  shared_.clear();
  for (std::uint32_t key : keys_) {
    const std::span<const Posting> phrases = beginnings_.find(key);
    if (!phrases.empty() && phrases.size() <= kCommonBeginning) shared_.push_back(phrases);
  }
  if (shared_.size() < needed) return;
  gather_candidates(words_of_text_.size(), needed);
  if (candidates_.empty()) return;
  text_words_.clear();
  for (std::string_view word : words_of_text_) text_words_.push_back(measured_word(word));
  most_of_as_many_ = SimilarityMeasure::most_distance(text_words_.size(), min_similarity_) + kSlack;
  most_of_one_more_ = SimilarityMeasure::most_distance(text_words_.size() + 1, min_similarity_) + kSlack;
  for (std::uint32_t phrase : candidates_) {
    const int alike = similarity_to(phrase);
    if (alike >= min_similarity_) measured_.push_back({phrase, alike});
  }
}

// The phrases, each once, whose word count the least similarity allows and
// that share needed of the text's beginnings (half of them, one at least),
// as phrases alike enough do.
void SimilarPhrases::gather_candidates(std::size_t words, std::size_t needed) {
  const auto least = static_cast<std::size_t>(std::max(min_similarity_, 0));
  fewest_ = std::max<std::size_t>(1, (least * words + 99) / 100);
  most_ = least == 0 ? SIZE_MAX : 100 * words / least;
  if (++round_ == 0) {
    for (Mark& mark : marks_) mark.round = 0;
    round_ = 1;
  }
  candidates_.clear();
  for (std::span<const Posting> phrases : shared_) walk(phrases, static_cast<std::uint16_t>(needed));
}

// Counts the phrases met, those of the word counts allowed, and takes each
// as a candidate when it has been met needed times. (The first allowed is
// looked for from the start in a short run: a search would mostly guess
// wrong where it goes.)
void SimilarPhrases::walk(std::span<const Posting> phrases, std::uint16_t needed) {
  const Posting* posting = phrases.data();
  const Posting* const end = phrases.data() + phrases.size();
  if (phrases.size() > kShortRun) {
    posting = std::partition_point(posting, end, [&](const Posting& p) { return p.words < fewest_; });
  } else {
    while (posting != end && posting->words < fewest_) ++posting;
  }
  for (; posting != end && posting->words <= most_; ++posting) {
    Mark& mark = marks_[posting->phrase];
    if (mark.found >= kMostFound) continue;
    if (mark.round != round_) {
      mark.round = round_;
      mark.shared = 0;
    }
    if (mark.shared < needed && ++mark.shared == needed) candidates_.push_back(posting->phrase);
  }
}

// What putting word b for word a costs at least (as least_word_cost, by a
// reciprocal where the longer word is short: off by far less than kSlack).
inline double SimilarPhrases::least_cost(const MeasuredWord& a, const MeasuredWord& b) {
  if (SimilarityMeasure::same_word(a, b)) return 0;
  const std::size_t longer = std::max(a.text.size(), b.text.size());
  if (longer >= Reciprocals::kShort) return SimilarityMeasure::least_word_cost(a, b);
  const std::size_t edits =
      std::max({std::size_t{1}, longer - std::min(a.text.size(), b.text.size()), letters_apart(a, b)});
  return static_cast<double>(edits) * kReciprocals.of[longer];
}

// What each word costs at least, in the order of the words: the least
// distance of a path of the table along its diagonal, or (a word more in
// one text) along it but for one word left out; where the distance allows
// no more words left out and put in, the only paths within it.
bool SimilarPhrases::may_be_within(const MeasuredWord* words, std::size_t count) const {
  const std::size_t n = text_words_.size();
  if (n == count) {
    const double most = most_of_as_many_;
    if (most >= 2) return true;
    double least = 0;
    for (std::size_t i = 0; i < n && least <= most; ++i) least += least_cost(text_words_[i], words[i]);
    return least <= most;
  }
  if (n + 1 != count && count + 1 != n) return true;
  const double most = n > count ? most_of_as_many_ : most_of_one_more_;
  if (most >= 3) return true;
  // The longer one's word g left out: its words before g against the
  // shorter's at the same places, those after g against the shorter's one
  // place before.
  const MeasuredWord* longer = n > count ? text_words_.data() : words;
  const MeasuredWord* shorter = n > count ? words : text_words_.data();
  const std::size_t m = std::min(n, count);
  after_.assign(m + 1, 0);
  for (std::size_t k = m; k-- > 0;) {
    after_[k] = after_[k + 1] + least_cost(longer[k + 1], shorter[k]);
  }
  double before = 0;
  for (std::size_t g = 0; g <= m && 1 + before <= most; ++g) {
    if (1 + before + after_[g] <= most) return true;
    if (g < m) before += least_cost(longer[g], shorter[g]);
  }
  return false;
}

int SimilarPhrases::similarity_to(std::uint32_t phrase) {
  const MeasuredWord* words = phrase_words_.data() + phrase_words_at_[phrase];
  const std::size_t count = phrase_words_at_[phrase + 1] - phrase_words_at_[phrase];
  if (!may_be_within(words, count)) return 0;
  const int alike = measure_.similarity(
      text_words_.size(), count, min_similarity_,
      [&](std::size_t i, std::size_t j, double most) { return measure_.word_cost(text_words_[i], words[j], most); });
  // Equal folded texts are matched apart; only those of equal words can be.
  return alike == 100 && folded_.compare(added_[phrase].at, added_[phrase].size, text_) == 0 ? 0 : alike;
}

}  // namespace tlumacz::engine
