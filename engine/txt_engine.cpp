// The engine's class function, start-up and the store root in use (one
// StoreRoot per root, store_root.cpp); the missing-phrase list.
#include "engine/txt_engine.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/store_paths.hpp"
#include "host/environment.hpp"

namespace tlumacz::engine {

TxtEngine& TXTENGINE() { return host::class_function<TxtEngine>("TxtEngine"); }

void TxtEngine::initClass() {
  cLanguage.clear();
  cDocument.clear();
  cUILanguage.clear();
  roots_.clear();
  recording_failed_at_.reset();
  // Read before the path, so a change between the two calls leaves an older generation here and
  // the next useStoreRoot() compares paths again.
  root_generation_ = host::public_variables_generation();
  root_ = &rootAt(store_root());
}

StoreRoot& TxtEngine::rootAt(const std::string& path) {
  // A new path gets a null entry, filled below. The map holds pointers, so root_ stays valid when
  // a later insertion rehashes it.
  std::unique_ptr<StoreRoot>& root = roots_[path];
  if (!root) root = std::make_unique<StoreRoot>(path);
  return *root;
}

bool TxtEngine::useStoreRoot() {
  const std::uint64_t generation = host::public_variables_generation();
  // While the generation stands still, the path is not worked out again.
  if (generation == root_generation_) return root_->usable();
  root_generation_ = generation;
  const std::string path = store_root();
  if (path == root_->path()) return root_->usable();
  // The phrases that wait belong to the old root's structure file.
  writeUnsavedStructure();
  root_ = &rootAt(path);
  return root_->usable();
}

host::IniFile* TxtEngine::getTranslationFile(std::string_view language) {
  return root_->getTranslationFile(language);
}

host::IniFile* TxtEngine::getDefaultFile(std::string_view language) {
  return root_->getDefaultFile(language);
}

std::string to_stored(std::string_view text) {
  std::string stored(text);
  for (char& c : stored) {
    if (c == '\r') c = '^';
  }
  return stored;
}

std::string from_stored(std::string_view stored, std::string_view suffix) {
  std::string text;
  text.reserve(stored.size() + suffix.size());
  text.append(stored);
  for (std::size_t at = text.find('^'); at != std::string::npos; at = text.find('^', at + 1)) {
    text[at] = '\r';
  }
  // Appended after the replacement, so a "^" in the suffix stays as it is.
  text.append(suffix);
  return text;
}

void MissingPhrases::reset() {
  set_ = true;
  phrases_.clear();
  // With no slots left, the next add() calls grow() before it looks for a slot.
  slots_.clear();
}

std::uint32_t MissingPhrases::hash_of(std::string_view phrase) {
  const std::uint64_t hash = std::hash<std::string_view>{}(phrase);
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

MissingPhrases::Slot& MissingPhrases::slot_of(std::string_view phrase, std::uint32_t hash) {
  // The mask needs a power of two above zero: grow() starts at 64 (mask 63) and doubles.
  const std::size_t mask = slots_.size() - 1;
  // Probing wraps round and ends, since add() keeps at least half the slots empty.
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.index == 0 || (slot.hash == hash && phrases_[slot.index - 1] == phrase)) return slot;
  }
}

void MissingPhrases::grow() {
  // The old slots are dropped and refilled from phrases_, whose order stays.
  slots_.assign(std::max<std::size_t>(64, 2 * slots_.size()), Slot{});
  for (std::size_t i = 0; i < phrases_.size(); ++i) {
    const std::uint32_t hash = hash_of(phrases_[i]);
    slot_of(phrases_[i], hash) = Slot{hash, static_cast<std::uint32_t>(i + 1)};
  }
}

void MissingPhrases::add(std::string_view phrase) {
  set_ = true;
  // 64 slots take 32 phrases; the 33rd (66 > 64) makes them 128. Growing comes first because it
  // would invalidate the slot reference.
  if (2 * (phrases_.size() + 1) > slots_.size()) grow();
  const std::uint32_t hash = hash_of(phrase);
  Slot& slot = slot_of(phrase, hash);
  if (slot.index != 0) return;
  phrases_.emplace_back(phrase);
  // The size after appending is the phrase's position + 1, so 0 still marks an empty slot.
  slot = Slot{hash, static_cast<std::uint32_t>(phrases_.size())};
}

}  // namespace tlumacz::engine
