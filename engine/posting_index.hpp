// Phrases by keys: for each key (a number other than 0), the numbers of the
// phrases that have it, in the order of their word counts, so that those of
// a range of word counts are found by one binary search. Built once, from
// each phrase's distinct keys given in one array; one open-addressed table
// of the keys, sized by the distinct keys, and one array of postings.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tlumacz::engine {

// A phrase of a key's postings, by its number, with its word count.
struct Posting {
  std::uint32_t words;
  std::uint32_t phrase;
};

class PostingIndex {
 public:
  // The keys of phrase p are keys[at[p]] to keys[at[p + 1]], distinct; words[p]
  // is its word count. Replaces what the index held.
  void build(std::span<const std::uint32_t> words, std::span<const std::uint32_t> keys,
             std::span<const std::uint32_t> at);

  // The phrases that have the key, fewest words first; empty when none.
  std::span<const Posting> find(std::uint32_t key) const;

 private:
  struct Run {
    std::uint32_t key = 0;  // 0: an empty slot
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
  };
  std::size_t position(std::uint32_t key) const;
  Run& added(std::uint32_t key);
  void grow();

  std::vector<Run> runs_;
  std::size_t used_ = 0;
  std::vector<Posting> postings_;
};

}  // namespace tlumacz::engine
