// The postings of each key, filled in three passes: the phrases of each key
// counted (the table growing with the distinct keys), the runs placed, and
// the postings written in the order of the phrases' word counts.
#include "engine/posting_index.hpp"

#include <algorithm>

namespace tlumacz::engine {
namespace {

std::size_t key_hash(std::uint32_t key) {
  key ^= key >> 29;
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32);
}

}  // namespace

void PostingIndex::build(std::span<const std::uint32_t> words, std::span<const std::uint32_t> keys,
                         std::span<const std::uint32_t> at) {
  runs_.assign(16, Run{});
  used_ = 0;
  std::uint32_t most_words = 0;
  for (std::uint32_t key : keys) ++added(key).end;
  std::uint32_t placed = 0;
  for (Run& run : runs_) {
    const std::uint32_t phrases = run.end;
    run.begin = run.end = placed;
    placed += phrases;
  }
  // The phrases by word count (a counting sort, which keeps their order).
  for (std::uint32_t count : words) most_words = std::max(most_words, count);
  std::vector<std::uint32_t> by_words(std::size_t{most_words} + 2, 0);
  for (std::uint32_t count : words) ++by_words[count + 1];
  for (std::size_t i = 1; i < by_words.size(); ++i) by_words[i] += by_words[i - 1];
  std::vector<std::uint32_t> order(words.size());
  for (std::uint32_t phrase = 0; phrase < words.size(); ++phrase) order[by_words[words[phrase]]++] = phrase;
  postings_.resize(placed);
  for (std::uint32_t phrase : order) {
    for (std::uint32_t i = at[phrase]; i < at[phrase + 1]; ++i) {
      postings_[runs_[position(keys[i])].end++] = {words[phrase], phrase};
    }
  }
}

std::span<const Posting> PostingIndex::find(std::uint32_t key) const {
  if (runs_.empty()) return {};
  const Run& run = runs_[position(key)];
  if (run.key == 0) return {};
  return std::span<const Posting>(postings_).subspan(run.begin, run.end - run.begin);
}

// The slot of the key's run, or the empty one where it would go.
std::size_t PostingIndex::position(std::uint32_t key) const {
  const std::size_t mask = runs_.size() - 1;
  std::size_t i = key_hash(key) & mask;
  while (runs_[i].key != 0 && runs_[i].key != key) i = (i + 1) & mask;
  return i;
}

// The key's run, a new one where it had none.
PostingIndex::Run& PostingIndex::added(std::uint32_t key) {
  if (2 * (used_ + 1) > runs_.size()) grow();
  Run& run = runs_[position(key)];
  if (run.key == 0) {
    run.key = key;
    ++used_;
  }
  return run;
}

void PostingIndex::grow() {
  std::vector<Run> old(2 * runs_.size());
  old.swap(runs_);
  const std::size_t mask = runs_.size() - 1;
  for (const Run& run : old) {
    if (run.key == 0) continue;
    std::size_t i = key_hash(run.key) & mask;
    while (runs_[i].key != 0) i = (i + 1) & mask;
    runs_[i] = run;
  }
}

}  // namespace tlumacz::engine
