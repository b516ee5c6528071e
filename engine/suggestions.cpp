// Suggestions from the store's own translations: an index of every
// translated phrase of a language by its normalised form, and the lookup of
// untranslated phrases in it.
#include "engine/suggestions.hpp"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <unordered_map>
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

// One translation that the store holds, chained to the next one of the same
// stem and to the next one of the same folded stem.
struct Source {
  std::string_view document;
  std::string_view stem;
  std::string_view translation;
  std::uint32_t next_exact = kNone;
  std::uint32_t next_folded = kNone;
};

// Every translated phrase of the language's files. Views point into the
// engine's file objects, which nothing changes while the index is used, and
// into the index's own copies of the section names.
class SourceIndex {
 public:
  SourceIndex(const host::IniFile* language_file, const host::IniFile* defaults) {
    if (language_file) add_file(*language_file, nullptr);
    if (defaults) add_file(*defaults, language_file);
  }

  // Calls visit(source, exact) for each source of the stem (exact) and then
  // of its folded form (not exact), leaving out those of the document.
  template <class Visit>
  void find(std::string_view document, std::string_view stem, Visit&& visit) const {
    if (auto it = exact_.find(stem); it != exact_.end()) {
      for (std::uint32_t i = it->second.first; i != kNone; i = sources_[i].next_exact) {
        if (sources_[i].document != document) visit(sources_[i], true);
      }
    }
    if (auto it = folded_.find(host::fold_polish(stem)); it != folded_.end()) {
      for (std::uint32_t i = it->second.first; i != kNone; i = sources_[i].next_folded) {
        const Source& source = sources_[i];
        if (source.document != document && source.stem != stem) visit(source, false);
      }
    }
  }

 private:
  // The keys of the file's documents with a translation that is not blank;
  // a default translation only where the language file (before) has none.
  void add_file(const host::IniFile& file, const host::IniFile* before) {
    for (const std::string& section : file.sections()) {
      if (!is_document(section)) continue;
      const std::string_view document = names_.emplace_back(section);
      file.for_each(document, [&](std::string_view key, std::string_view value) {
        if (host::is_empty(value)) return;
        if (before && !host::is_empty(before->get(document, key))) return;
        add(document, key, value);
      });
    }
  }

  void add(std::string_view document, std::string_view key, std::string_view translation) {
    const SplitPhrase phrase = split_phrase(key);
    if (phrase.stem.empty()) return;
    // A label's translation is offered without its own ending, which the
    // phrase it is made for supplies.
    if (!phrase.ending.empty()) translation = translation.substr(0, label_suffix_start(translation));
    if (host::is_empty(translation)) return;
    const auto index = static_cast<std::uint32_t>(sources_.size());
    sources_.push_back(Source{document, phrase.stem, translation});
    auto [exact, new_stem] = exact_.try_emplace(phrase.stem, Chain{index, index});
    if (!new_stem) sources_[std::exchange(exact->second.last, index)].next_exact = index;
    auto [folded, new_folded] =
        folded_.try_emplace(host::fold_polish(phrase.stem), Chain{index, index});
    if (!new_folded) sources_[std::exchange(folded->second.last, index)].next_folded = index;
  }

  // The first and the last source of a chain, which keeps the files' order.
  struct Chain {
    std::uint32_t first, last;
  };

  std::deque<std::string> names_;
  std::vector<Source> sources_;
  std::unordered_map<std::string_view, Chain> exact_;
  host::TextMap<Chain> folded_;
};

// The suggestions of one phrase as they are gathered: one per translation
// and kind of match, with its documents.
class Gathered {
 public:
  void add(const Source& source, bool exact) {
    auto it = std::find_if(groups_.begin(), groups_.end(), [&](const Group& group) {
      return group.exact == exact && group.translation == source.translation;
    });
    if (it == groups_.end()) {
      groups_.push_back({source.translation, exact, {}, groups_.size()});
      it = groups_.end() - 1;
    }
    if (std::find(it->documents.begin(), it->documents.end(), source.document) ==
        it->documents.end()) {
      it->documents.push_back(source.document);
    }
  }

  std::vector<Suggestion> ordered(std::string_view ending) {
    std::erase_if(groups_, [&](const Group& group) {
      return !group.exact && std::any_of(groups_.begin(), groups_.end(), [&](const Group& other) {
        return other.exact && other.translation == group.translation;
      });
    });
    std::sort(groups_.begin(), groups_.end(), [](const Group& a, const Group& b) {
      if (a.exact != b.exact) return a.exact;
      if (a.documents.size() != b.documents.size()) return a.documents.size() > b.documents.size();
      return a.first_met < b.first_met;
    });
    std::vector<Suggestion> out;
    out.reserve(groups_.size());
    for (const Group& group : groups_) {
      Suggestion& suggestion = out.emplace_back();
      suggestion.translation.reserve(group.translation.size() + ending.size());
      suggestion.translation.append(group.translation).append(ending);
      suggestion.documents.assign(group.documents.begin(), group.documents.end());
      suggestion.exact = group.exact;
    }
    return out;
  }

 private:
  struct Group {
    std::string_view translation;
    bool exact;
    std::vector<std::string_view> documents;
    std::size_t first_met;
  };
  std::vector<Group> groups_;
};

std::vector<Suggestion> suggestions_of(const SourceIndex& index, std::string_view document,
                                       std::string_view phrase) {
  const SplitPhrase split = split_phrase(phrase);
  if (split.stem.empty()) return {};
  Gathered gathered;
  index.find(document, split.stem,
             [&](const Source& source, bool exact) { gathered.add(source, exact); });
  return gathered.ordered(split.ending);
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

}  // namespace

std::vector<PhraseSuggestions> suggestions(std::string_view language, std::string_view document) {
  language = host::trim(language);
  document = host::trim(document);
  TxtEngine& engine = TXTENGINE();
  const host::IniFile* language_file =
      host::is_empty(language) ? nullptr : engine.translationFile(language);
  if (!language_file) return {};
  const SourceIndex index(language_file, engine.defaultFile(language));
  std::vector<std::string> documents;
  if (host::is_empty(document)) {
    documents = documents_of(engine, language);
  } else {
    documents.emplace_back(document);
  }
  std::vector<PhraseSuggestions> found;
  for (const std::string& name : documents) {
    engine.listPhrases(language, name, [&](std::span<const ListedPhrase> rows) {
      for (const ListedPhrase& row : rows) {
        if (!host::is_empty(row.translation)) continue;
        if (!row.from_structure && !host::is_empty(row.default_translation)) continue;
        std::vector<Suggestion> offered = suggestions_of(index, name, row.phrase);
        if (!offered.empty()) found.push_back({name, std::string(row.phrase), std::move(offered)});
      }
    });
  }
  return found;
}

std::vector<Suggestion> suggestions(std::string_view language, std::string_view document,
                                    std::string_view phrase) {
  language = host::trim(language);
  document = host::trim(document);
  TxtEngine& engine = TXTENGINE();
  const host::IniFile* language_file =
      host::is_empty(language) ? nullptr : engine.translationFile(language);
  if (!language_file) return {};
  const host::IniFile* defaults = engine.defaultFile(language);
  if (!host::is_empty(language_file->get(document, phrase))) return {};
  if (defaults && !host::is_empty(defaults->get(document, phrase))) return {};
  return suggestions_of(SourceIndex(language_file, defaults), document, phrase);
}

}  // namespace tlumacz::engine
