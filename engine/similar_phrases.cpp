// The word beginnings of untranslated phrases and the measuring of the
// phrases that share one with a translated phrase.
#include "engine/similar_phrases.hpp"

#include <algorithm>

#include "engine/similarity.hpp"

namespace tlumacz::engine {
namespace {

// A beginning shared by more phrases than this is not followed.
constexpr std::size_t kCommonBeginning = 256;
constexpr std::size_t kBeginning = 4;
constexpr std::size_t kShortestWord = 3;

}  // namespace

void SimilarPhrases::add(std::uint32_t phrase, std::string_view folded) {
  if (!wanted()) return;
  entries_.push_back({phrase, static_cast<std::uint32_t>(folded_.size()),
                      static_cast<std::uint32_t>(folded.size())});
  folded_.append(folded);
}

// The words of each phrase, as views into the copies that no more adds move,
// and each beginning with the phrases that have it.
void SimilarPhrases::freeze() {
  frozen_ = true;
  std::uint32_t count = 0;
  for (const Entry& entry : entries_) count = std::max(count, entry.phrase + 1);
  phrase_words_.resize(count);
  phrase_texts_.resize(count);
  seen_.assign(count, UINT32_MAX);
  shared_.assign(count, 0);
  found_.assign(count, 0);
  open_ = count;
  for (const Entry& entry : entries_) {
    const std::string_view text = std::string_view(folded_).substr(entry.at, entry.size);
    phrase_texts_[entry.phrase] = text;
    std::vector<std::string_view>& words = phrase_words_[entry.phrase];
    words = folded_words(text);
    for (std::string_view word : words) {
      if (word.size() < kShortestWord) continue;
      std::vector<std::uint32_t>& phrases = by_key_[std::string(word.substr(0, kBeginning))];
      if (phrases.empty() || phrases.back() != entry.phrase) phrases.push_back(entry.phrase);
    }
  }
}

void SimilarPhrases::candidates(std::string_view folded) {
  candidates_.clear();
  if (!wanted()) return;
  if (!frozen_) freeze();
  if (open_ == 0) return;
  text_ = folded;
  folded_words(folded, words_);
  keys_.clear();
  for (std::string_view word : words_) {
    if (word.size() >= kShortestWord) keys_.push_back(word.substr(0, kBeginning));
  }
  std::sort(keys_.begin(), keys_.end());
  keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
  ++round_;
  for (std::string_view key : keys_) {
    const auto it = by_key_.find(key);
    if (it == by_key_.end() || it->second.size() > kCommonBeginning) continue;
    for (std::uint32_t phrase : it->second) {
      if (found_[phrase] >= kMostFound) continue;
      if (seen_[phrase] != round_) {
        seen_[phrase] = round_;
        shared_[phrase] = 0;
        candidates_.push_back(phrase);
      }
      ++shared_[phrase];
    }
  }
  // Phrases alike enough share the beginnings of half the words at least.
  const std::uint32_t needed = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(keys_.size() + 1) / 2);
  std::erase_if(candidates_, [&](std::uint32_t phrase) { return shared_[phrase] < needed; });
}

void SimilarPhrases::count_found(std::uint32_t phrase) {
  if (++found_[phrase] == kMostFound) --open_;
}

int SimilarPhrases::similarity_to(std::uint32_t phrase) const {
  if (phrase_texts_[phrase] == text_) return 0;  // equal folded texts are matched apart
  return similarity(words_, phrase_words_[phrase], min_similarity_);
}

}  // namespace tlumacz::engine
