// TextNumbers: a number for each distinct text (0, 1, 2... in the order first
// met), through one open-addressed table over copies of the texts kept
// together, so that a text is found with one hash and one probe sequence.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/text_hash.hpp"

namespace tlumacz::engine {

class TextNumbers {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  std::uint32_t size() const { return static_cast<std::uint32_t>(texts_.size()); }
  std::string_view text(std::uint32_t number) const {
    return std::string_view(bytes_).substr(texts_[number].at, texts_[number].size);
  }

  // Room for so many texts, so that inserting them does not grow the table.
  void reserve(std::size_t texts) {
    std::size_t size = slots_.empty() ? 16 : slots_.size();
    while (size < 2 * texts) size *= 2;
    if (size > slots_.size()) rehash(size);
    texts_.reserve(texts);
  }

  // The number of the text; kNone when it has none.
  std::uint32_t find(std::string_view text) const {
    if (slots_.empty()) return kNone;
    return slots_[slot_of(text, hash_text(text))].number;
  }

  // The number of the text, the next one if it had none; second is whether
  // it is new. Views from text() do not outlive the next insert.
  std::pair<std::uint32_t, bool> insert(std::string_view text) { return insert(text, hash_text(text)); }
  // The same, given hash_text(text).
  std::pair<std::uint32_t, bool> insert(std::string_view text, std::uint32_t hash) {
    if (2 * (texts_.size() + 1) > slots_.size()) grow();
    Slot& slot = slots_[slot_of(text, hash)];
    if (slot.number != kNone) return {slot.number, false};
    slot = {hash, size()};
    texts_.push_back({static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint32_t>(text.size())});
    bytes_.append(text);
    return {slot.number, true};
  }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t number = kNone;
  };
  struct Text {
    std::uint32_t at;
    std::uint32_t size;
  };

  // The slot of the text, or the empty one where it would go.
  std::size_t slot_of(std::string_view text, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (slot.number == kNone || (slot.hash == hash && this->text(slot.number) == text)) return i;
    }
  }

  void grow() { rehash(slots_.empty() ? 16 : 2 * slots_.size()); }
  void rehash(std::size_t size) {
    std::vector<Slot> old(size);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.number == kNone) continue;
      std::size_t i = slot.hash & mask;
      while (slots_[i].number != kNone) i = (i + 1) & mask;
      slots_[i] = slot;
    }
  }

  std::vector<Slot> slots_;
  std::vector<Text> texts_;
  std::string bytes_;
};

}  // namespace tlumacz::engine
