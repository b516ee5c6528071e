// A fast hash of a text for the engine's open-addressed tables, which keep
// 32 bits of it: eight bytes at a time, well mixed in the high bits, which
// are the ones kept. Not stored anywhere, so it may change freely.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tlumacz::engine {

inline std::uint32_t hash_text(std::string_view text) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  std::uint64_t hash = text.size();
  std::uint64_t word = 0;
  for (; text.size() >= sizeof word; text.remove_prefix(sizeof word)) {
    std::memcpy(&word, text.data(), sizeof word);
    hash = (std::rotl(hash, 23) ^ word) * kMultiplier;
  }
  word = 0;
  if (!text.empty()) std::memcpy(&word, text.data(), text.size());
  hash = (std::rotl(hash, 23) ^ word) * kMultiplier;
  return static_cast<std::uint32_t>(hash >> 32);
}

}  // namespace tlumacz::engine
