// Suggestions from the store's own translations: an index of every
// translated phrase of a language by its normalised form, and the lookup of
// untranslated phrases in it.
#include "engine/suggestions.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <utility>

#include "engine/label.hpp"
#include "engine/txt_engine.hpp"
#include "host/charset.hpp"
#include "host/helpers.hpp"
#include "host/ini_file.hpp"
#include "host/value.hpp"

namespace tlumacz::engine {
namespace {

// A phrase as suggestions match it: without leading spaces and without its
// label ending, which is kept apart.
struct SplitPhrase {
  std::string_view stem;
  std::string_view ending;
};

SplitPhrase split_phrase(std::string_view phrase) {
  const std::size_t end = label_suffix_start(phrase);
  std::string_view stem = phrase.substr(0, end);
  stem.remove_prefix(std::min(stem.find_first_not_of(' '), stem.size()));
  return {stem, phrase.substr(end)};
}

bool is_document(std::string_view section) {
  return section != "Ustawienia" && !host::is_empty(section);
}

constexpr std::uint32_t kNone = UINT32_MAX;

// One translation that the store holds, chained to the next one whose stem
// folds to the same key.
struct Source {
  std::uint32_t document = 0;  // the index's number of its document
  std::string_view stem;
  std::string_view translation;
  std::uint32_t folded_at = 0;  // the folded stem in the index's keys
  std::uint32_t folded_size = 0;
  std::uint32_t next = kNone;
};

// Every translated phrase of the language's files, hashed by its folded
// stem; exact matches are the ones whose stems are equal too. Views point
// into the engine's file objects, which nothing changes while the index is
// used, and into the index's own folded stems.
class SourceIndex {
 public:
  SourceIndex(const host::IniFile* language_file, const host::IniFile* defaults) {
    std::size_t keys = 0;
    for (const host::IniFile* file : {language_file, defaults}) {
      if (!file) continue;
      for (const std::string& section : file->sections()) keys += file->size(section);
    }
    sources_.reserve(keys);
    if (language_file) add_file(*language_file, nullptr);
    if (defaults) add_file(*defaults, language_file);
    chain_sources();
  }

  // The number of the document among the sources' documents; kNone when
  // none of them is the document.
  std::uint32_t document_number(std::string_view document) const {
    const auto it = std::find(names_.begin(), names_.end(), document);
    return it == names_.end() ? kNone : static_cast<std::uint32_t>(it - names_.begin());
  }
  const std::string& document_name(std::uint32_t number) const { return names_[number]; }

  // Calls visit(source, exact) for each source whose stem folds as the
  // stem does, in the files' order, leaving out those of the document (its
  // number).
  template <class Visit>
  void find(std::uint32_t document, std::string_view stem, Visit&& visit) {
    scratch_.clear();
    host::append_fold_for_search(scratch_, stem);
    const Slot& slot = slot_of(scratch_, hash_of(scratch_));
    for (std::uint32_t i = slot.first; i != kNone; i = sources_[i].next) {
      const Source& source = sources_[i];
      if (source.document != document) visit(source, source.stem == stem);
    }
  }

 private:
  // A slot of the hash (open addressing, at most half full): the first
  // source of a chain and the hash of its key.
  struct Slot {
    std::uint32_t first = kNone;
    std::uint32_t hash = 0;
  };

  // Hashes the folded stems, all made by now: the slots view them. Sources
  // are put in front of their chains from the last one on, so that each
  // chain keeps the files' order. The hash grows with the number of keys,
  // far fewer than the sources where documents share their phrases, so that
  // its slots stay few and near in memory.
  void chain_sources() {
    slots_.assign(1024, Slot{});
    std::size_t keys = 0;
    for (auto i = static_cast<std::uint32_t>(sources_.size()); i-- > 0;) {
      const std::string_view key = folded_key(sources_[i]);
      const std::uint32_t hash = hash_of(key);
      Slot* slot = &slot_of(key, hash);
      if (slot->first == kNone) {
        if (2 * ++keys > slots_.size()) slot = &grow_for(key, hash);
        slot->hash = hash;
      }
      sources_[i].next = slot->first;
      slot->first = i;
    }
  }

  // Doubles the hash, its chains kept, and gives the empty slot of the key.
  Slot& grow_for(std::string_view key, std::uint32_t hash) {
    std::vector<Slot> old(2 * slots_.size());
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.first == kNone) continue;
      std::size_t i = slot.hash & mask;
      while (slots_[i].first != kNone) i = (i + 1) & mask;
      slots_[i] = slot;
    }
    return slot_of(key, hash);
  }

  // The keys of the file's documents with a translation that is not blank;
  // a default translation only where the language file (before) has none.
  void add_file(const host::IniFile& file, const host::IniFile* before) {
    for (const std::string& section : file.sections()) {
      if (!is_document(section)) continue;
      std::uint32_t document = document_number(section);
      if (document == kNone) {
        document = static_cast<std::uint32_t>(names_.size());
        names_.push_back(section);
      }
      file.for_each(section, [&](std::string_view key, std::string_view value) {
        if (host::is_empty(value)) return;
        if (before && !host::is_empty(before->get(section, key))) return;
        add(document, key, value);
      });
    }
  }

  void add(std::uint32_t document, std::string_view key, std::string_view translation) {
    const SplitPhrase phrase = split_phrase(key);
    if (phrase.stem.empty()) return;
    // A label's translation is offered without its own ending, which the
    // phrase it is made for supplies.
    if (!phrase.ending.empty()) translation = translation.substr(0, label_suffix_start(translation));
    if (host::is_empty(translation)) return;
    const auto at = static_cast<std::uint32_t>(folded_.size());
    host::append_fold_for_search(folded_, phrase.stem);
    sources_.push_back(Source{document, phrase.stem, translation, at,
                              static_cast<std::uint32_t>(folded_.size() - at)});
  }

  std::string_view folded_key(const Source& source) const {
    return std::string_view(folded_.data() + source.folded_at, source.folded_size);
  }

  // The slot of the key, or the empty slot where it would go.
  Slot& slot_of(std::string_view key, std::uint32_t hash) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.first == kNone) return slot;
      if (slot.hash == hash && folded_key(sources_[slot.first]) == key) return slot;
    }
  }

  // A hash of a folded stem, eight bytes at a time, well mixed in its low
  // bits, which choose the slot.
  static std::uint32_t hash_of(std::string_view key) {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = key.size();
    std::uint64_t word = 0;
    for (; key.size() >= sizeof word; key.remove_prefix(sizeof word)) {
      std::memcpy(&word, key.data(), sizeof word);
      hash = (std::rotl(hash, 23) ^ word) * kMultiplier;
    }
    word = 0;
    std::memcpy(&word, key.data(), key.size());
    hash = (std::rotl(hash, 23) ^ word) * kMultiplier;
    return static_cast<std::uint32_t>(hash >> 32);
  }

  std::vector<std::string> names_;
  std::vector<Source> sources_;
  std::string folded_;
  std::vector<Slot> slots_;
  std::string scratch_;
};

// The suggestions of one phrase as they are gathered: one per translation
// and kind of match, with its documents. Used for one phrase after another;
// its buffers are kept for the next.
class Gathered {
 public:
  void add(const Source& source, bool exact) {
    const auto begin = groups_.begin(), end = begin + static_cast<std::ptrdiff_t>(used_);
    auto it = std::find_if(begin, end, [&](const Group& group) {
      return group.exact == exact && group.translation == source.translation;
    });
    if (it == end) {
      if (used_ == groups_.size()) groups_.emplace_back();
      it = groups_.begin() + static_cast<std::ptrdiff_t>(used_++);
      it->translation = source.translation;
      it->exact = exact;
      it->documents.clear();
    }
    if (std::find(it->documents.begin(), it->documents.end(), source.document) ==
        it->documents.end()) {
      it->documents.push_back(source.document);
    }
  }

  // The suggestions, best first, each with the ending; then starts afresh.
  std::vector<Suggestion> take(std::string_view ending, const SourceIndex& index) {
    order_.clear();
    for (std::size_t i = 0; i < used_; ++i) {
      if (!groups_[i].exact && offered_exactly(groups_[i].translation)) continue;
      order_.push_back(i);
    }
    rank();
    std::vector<Suggestion> out(order_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) {
      const Group& group = groups_[order_[i]];
      out[i].translation.reserve(group.translation.size() + ending.size());
      out[i].translation.append(group.translation).append(ending);
      out[i].documents.reserve(group.documents.size());
      for (std::uint32_t document : group.documents) {
        out[i].documents.push_back(index.document_name(document));
      }
      out[i].exact = group.exact;
    }
    used_ = 0;
    return out;
  }

 private:
  // Orders the groups exact first, then by their documents, most first.
  // Groups are made in the order met, and equal ones keep it: an insertion
  // sort, stable and without a buffer, for the few groups of a phrase.
  void rank() {
    const auto before = [&](std::size_t a, std::size_t b) {
      const Group &first = groups_[a], &second = groups_[b];
      if (first.exact != second.exact) return first.exact;
      return first.documents.size() > second.documents.size();
    };
    for (std::size_t i = 1; i < order_.size(); ++i) {
      const std::size_t group = order_[i];
      std::size_t at = i;
      for (; at > 0 && before(group, order_[at - 1]); --at) order_[at] = order_[at - 1];
      order_[at] = group;
    }
  }

  bool offered_exactly(std::string_view translation) const {
    for (std::size_t i = 0; i < used_; ++i) {
      if (groups_[i].exact && groups_[i].translation == translation) return true;
    }
    return false;
  }

  struct Group {
    std::string_view translation;
    bool exact = true;
    std::vector<std::uint32_t> documents;
  };
  std::vector<Group> groups_;
  std::size_t used_ = 0;
  std::vector<std::size_t> order_;
};

std::vector<Suggestion> suggestions_of(SourceIndex& index, Gathered& gathered,
                                       std::uint32_t document, std::string_view phrase) {
  const SplitPhrase split = split_phrase(phrase);
  if (split.stem.empty()) return {};
  index.find(document, split.stem,
             [&](const Source& source, bool exact) { gathered.add(source, exact); });
  return gathered.take(split.ending, index);
}

// The documents of the language: the trimmed section names of its files,
// each once.
std::vector<std::string> documents_of(TxtEngine& engine, std::string_view language) {
  std::vector<std::string> documents;
  for (const host::IniFile* file :
       {engine.translationFile(language), engine.defaultFile(language), &engine.structureFile()}) {
    if (!file) continue;
    for (const std::string& section : file->sections()) {
      const std::string name(host::trim(section));
      if (is_document(name) && std::find(documents.begin(), documents.end(), name) == documents.end()) {
        documents.push_back(name);
      }
    }
  }
  return documents;
}

// The language's language file and default file (either may be null);
// suggestions are made only where there is a language file.
struct LanguageFiles {
  const host::IniFile* language_file = nullptr;
  const host::IniFile* defaults = nullptr;
};

LanguageFiles files_of(TxtEngine& engine, std::string_view language) {
  if (host::is_empty(language)) return {};
  const host::IniFile* language_file = engine.translationFile(language);
  if (!language_file) return {};
  return {language_file, engine.defaultFile(language)};
}

}  // namespace

std::vector<PhraseSuggestions> suggestions(std::string_view language, std::string_view document) {
  language = host::trim(language);
  document = host::trim(document);
  TxtEngine& engine = TXTENGINE();
  const LanguageFiles files = files_of(engine, language);
  if (!files.language_file) return {};
  SourceIndex index(files.language_file, files.defaults);
  std::vector<std::string> documents;
  if (host::is_empty(document)) {
    documents = documents_of(engine, language);
  } else {
    documents.emplace_back(document);
  }
  std::vector<PhraseSuggestions> found;
  Gathered gathered;
  for (const std::string& name : documents) {
    const std::uint32_t number = index.document_number(name);
    engine.listPhrases(language, name, [&](std::span<const ListedPhrase> rows) {
      for (const ListedPhrase& row : rows) {
        if (!host::is_empty(row.translation)) continue;
        if (!row.structure_only && !host::is_empty(row.default_translation)) continue;
        std::vector<Suggestion> offered = suggestions_of(index, gathered, number, row.phrase);
        if (!offered.empty()) found.push_back({name, std::string(row.phrase), std::move(offered)});
      }
    });
  }
  return found;
}

std::vector<Suggestion> suggestions(std::string_view language, std::string_view document,
                                    std::string_view phrase) {
  const LanguageFiles files = files_of(TXTENGINE(), host::trim(language));
  document = host::trim(document);
  if (!files.language_file) return {};
  if (!host::is_empty(files.language_file->get(document, phrase))) return {};
  if (files.defaults && !host::is_empty(files.defaults->get(document, phrase))) return {};
  SourceIndex index(files.language_file, files.defaults);
  Gathered gathered;
  return suggestions_of(index, gathered, index.document_number(document), phrase);
}

}  // namespace tlumacz::engine
