// Suggestions from the store's own translations: an index of the
// untranslated phrases of a language by their normalised form, one pass over
// the language's files that finds their translations in it, and the ranking
// of what each phrase was given.
#include "engine/suggestions.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "engine/documents.hpp"
#include "engine/similar_phrases.hpp"
#include "engine/text_hash.hpp"
#include "engine/txt_engine.hpp"
#include "host/charset.hpp"
#include "host/ini_file.hpp"
#include "host/value.hpp"

namespace tlumacz::engine {
namespace {

// A phrase as suggestions match it: its stem, without the blanks that begin
// it and without its ending (a label's trailing run of colons and spaces,
// and any blanks around it), which are kept apart and put back around the
// translation offered. Carriage returns are blanks here in their stored
// form "^" too.
struct SplitPhrase {
  std::string_view lead;
  std::string_view stem;
  std::string_view ending;
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '^'; }

SplitPhrase split_phrase(std::string_view phrase) {
  std::size_t end = phrase.size();
  while (end > 0 && (is_blank(phrase[end - 1]) || phrase[end - 1] == ':')) --end;
  std::size_t begin = 0;
  while (begin < end && is_blank(phrase[begin])) ++begin;
  return {phrase.substr(0, begin), phrase.substr(begin, end - begin), phrase.substr(end)};
}

// A source's translation as it is offered: without its own beginning where
// the source phrase had one, and without its own ending where the source
// phrase had one, since the phrase it is offered to supplies its own.
std::string_view offered_part(const SplitPhrase& source, std::string_view translation) {
  const SplitPhrase own = split_phrase(translation);
  if (!source.lead.empty()) translation.remove_prefix(own.lead.size());
  if (!source.ending.empty()) translation.remove_suffix(own.ending.size());
  return translation;
}

constexpr std::uint32_t kNone = UINT32_MAX;

// An untranslated phrase that suggestions are sought for, kept in the
// index's keys: its folded stem, then the phrase itself (its stem and ending
// as places in it), so that a key and its phrase are met together; and the
// next phrase whose stem folds the same.
struct Query {
  std::uint32_t listed = 0;        // the number of its document in the listing
  std::uint32_t document = kNone;  // the index's number of its document
  std::uint32_t folded_at = 0;
  std::uint32_t folded_size = 0;
  std::uint32_t phrase_size = 0;
  std::uint32_t stem_at = 0;
  std::uint32_t stem_end = 0;
  std::uint32_t next = kNone;
};

// A key of the language's files that some query matched, and its
// translation as it is offered, where they lie in the engine's file objects.
struct Source {
  std::string_view phrase;
  std::string_view translation;
};

// A translation that the store holds for a query's phrase, from a document
// other than the query's: the number of its source.
struct Match {
  std::uint32_t query = 0;
  std::uint32_t document = 0;
  std::uint32_t source = 0;
  bool exact = true;
  std::uint8_t similarity = 100;
};

// The untranslated phrases, hashed by their folded stems, and the
// translations of the language's files found for them by one pass over the
// files: exact matches are the ones whose stems are equal too. A language's
// untranslated phrases are fewer than its translated ones, so the hash stays
// small and near in memory while the files are read in their order. The
// files' keys and translations are read, and the matches keep them, where
// they lie in the engine's file objects, which nothing changes meanwhile:
// copies of them made the process's memory, and its page faults, grow.
class QueryIndex {
 public:
  QueryIndex(const host::IniFile* language_file, const host::IniFile* defaults, int min_similarity)
      : language_file_(language_file), defaults_(defaults), similar_(min_similarity) {
    std::size_t keys = 0;
    for (const host::IniFile* file : {language_file, defaults}) {
      if (file) keys += add_names(*file);
    }
    similar_.expect_texts(keys);
  }

  // The number of the document among the files' documents; kNone when none
  // of them is the document.
  std::uint32_t document_number(std::string_view document) {
    // Documents are mostly asked for in the files' order: the one after the
    // last found is tried before the hash.
    if (next_name_ < names_.size() && names_[next_name_] == document) return next_name_++;
    const auto it = numbers_.find(document);
    if (it == numbers_.end()) return kNone;
    next_name_ = it->second + 1;
    return it->second;
  }
  const std::string& document_name(std::uint32_t number) const { return names_[number]; }

  // Adds the phrase of the document (its number in the listing and in the
  // index); a phrase without a stem has no suggestions.
  void add(std::uint32_t listed, std::uint32_t document, std::string_view phrase) {
    const SplitPhrase split = split_phrase(phrase);
    if (split.stem.empty()) return;
    Query query{listed, document, static_cast<std::uint32_t>(keys_.size())};
    host::append_fold_for_search(keys_, split.stem);
    query.folded_size = static_cast<std::uint32_t>(keys_.size() - query.folded_at);
    query.phrase_size = static_cast<std::uint32_t>(phrase.size());
    query.stem_at = static_cast<std::uint32_t>(split.stem.data() - phrase.data());
    query.stem_end = static_cast<std::uint32_t>(query.stem_at + split.stem.size());
    similar_.add(std::string_view(keys_).substr(query.folded_at, query.folded_size));
    keys_.append(phrase);
    queries_.push_back(query);
  }

  const std::vector<Query>& queries() const { return queries_; }
  std::string_view phrase(const Query& query) const {
    return std::string_view(keys_).substr(query.folded_at + query.folded_size, query.phrase_size);
  }
  std::string_view stem(const Query& query) const {
    return phrase(query).substr(query.stem_at, query.stem_end - query.stem_at);
  }
  std::string_view lead(const Query& query) const { return phrase(query).substr(0, query.stem_at); }
  std::string_view ending(const Query& query) const { return phrase(query).substr(query.stem_end); }
  std::string_view translation(const Match& match) const { return sources_[match.source].translation; }
  std::string_view source(const Match& match) const { return sources_[match.source].phrase; }

  // The matches of every query, those of each query together, in the
  // order of the queries, and each query's in the files' order.
  std::vector<Match> matches() {
    // Without a query, no translation needs to be folded and matched.
    if (queries_.empty()) return {};
    chain_queries();
    std::vector<Match> found;
    if (language_file_) read_file(*language_file_, nullptr, found);
    if (defaults_) read_file(*defaults_, language_file_, found);
    return by_query(found);
  }

 private:
  // A slot of the hash (open addressing, at most half full): the first
  // query of a chain and the hash of its key.
  struct Slot {
    std::uint32_t first = kNone;
    std::uint32_t hash = 0;
  };

  // The matches of each query together (a counting sort, which keeps their
  // order).
  std::vector<Match> by_query(const std::vector<Match>& found) const {
    std::vector<std::uint32_t> at(queries_.size() + 1, 0);
    for (const Match& match : found) ++at[match.query + 1];
    for (std::size_t i = 1; i < at.size(); ++i) at[i] += at[i - 1];
    std::vector<Match> sorted(found.size());
    for (const Match& match : found) sorted[at[match.query]++] = match;
    return sorted;
  }

  // The names of the file's documents; how many keys they hold.
  std::size_t add_names(const host::IniFile& file) {
    std::size_t keys = 0;
    for (const std::string& section : file.sections()) {
      if (!namesDocument(section)) continue;
      keys += file.size(section);
      const auto number = static_cast<std::uint32_t>(names_.size());
      if (numbers_.try_emplace(section, number).second) names_.push_back(section);
    }
    return keys;
  }

  // Hashes the folded stems. Queries are put in front of their chains from
  // the last one on, so that each chain keeps their order.
  void chain_queries() {
    std::size_t size = 16;
    while (size < 2 * queries_.size()) size *= 2;
    slots_.assign(size, Slot{});
    for (auto i = static_cast<std::uint32_t>(queries_.size()); i-- > 0;) {
      const std::string_view key = folded_key(queries_[i]);
      const std::uint32_t hash = hash_text(key);
      Slot& slot = slot_of(key, hash);
      slot.hash = hash;
      queries_[i].next = slot.first;
      slot.first = i;
    }
  }

  // The translations of the file's documents that are not blank; a default
  // translation only where the language file (before) has none.
  void read_file(const host::IniFile& file, const host::IniFile* before, std::vector<Match>& found) {
    for (const std::string& section : file.sections()) {
      if (!namesDocument(section)) continue;
      const Section source{section, document_number(section), before};
      file.for_each(section, [&](std::string_view key, std::string_view value) {
        if (!host::is_empty(value)) match(source, key, value, found);
      });
    }
  }

  // A section of a file that translations are read from, and the file
  // whose translations come before them.
  struct Section {
    const std::string& name;
    std::uint32_t document;
    const host::IniFile* before;
  };

  void match(const Section& source, std::string_view key, std::string_view translation,
             std::vector<Match>& found) {
    const SplitPhrase phrase = split_phrase(key);
    if (phrase.stem.empty()) return;
    scratch_.clear();
    host::append_fold_for_search(scratch_, phrase.stem);
    const std::uint32_t hash = hash_text(scratch_);
    const Slot& slot = slot_of(scratch_, hash);
    if (slot.first == kNone && !similar_.wanted()) return;
    translation = offered_part(phrase, translation);
    if (host::is_empty(translation)) return;
    const std::span<const SimilarPhrase> similar = similar_.similar_to(scratch_, hash);
    if (slot.first == kNone && similar.empty()) return;
    // Looked up only for a key that some query wants.
    if (source.before && !host::is_empty(source.before->get(source.name, key))) return;
    const std::uint32_t document = source.document;
    const Match made{0, document, static_cast<std::uint32_t>(sources_.size())};
    const std::size_t before = found.size();
    for (std::uint32_t i = slot.first; i != kNone; i = queries_[i].next) {
      if (queries_[i].document == document) continue;
      Match match = made;
      match.query = i;
      match.exact = stem(queries_[i]) == phrase.stem;
      found.push_back(match);
    }
    for (const SimilarPhrase& alike : similar) {
      if (queries_[alike.phrase].document == document) continue;
      Match match = made;
      match.query = alike.phrase;
      match.exact = false;
      match.similarity = static_cast<std::uint8_t>(alike.similarity);
      found.push_back(match);
    }
    if (found.size() > before) sources_.push_back({key, translation});
  }

  std::string_view folded_key(const Query& query) const {
    return std::string_view(keys_.data() + query.folded_at, query.folded_size);
  }

  // The slot of the key, or the empty slot where it would go.
  Slot& slot_of(std::string_view key, std::uint32_t hash) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.first == kNone) return slot;
      if (slot.hash == hash && folded_key(queries_[slot.first]) == key) return slot;
    }
  }

  const host::IniFile* language_file_;
  const host::IniFile* defaults_;
  std::vector<std::string> names_;
  host::TextMap<std::uint32_t> numbers_;  // of names_
  std::uint32_t next_name_ = 0;
  std::vector<Query> queries_;
  std::string keys_;
  std::vector<Slot> slots_;
  std::string scratch_;
  std::vector<Source> sources_;
  SimilarPhrases similar_;
};

// The suggestions of one phrase as they are gathered: one per translation
// and kind of match, with its documents and its most alike source. Used for one phrase after another;
// its buffers are kept for the next.
class Gathered {
 public:
  void add(const Match& match, std::string_view translation, std::string_view source) {
    const auto begin = groups_.begin(), end = begin + static_cast<std::ptrdiff_t>(used_);
    auto it = std::find_if(begin, end, [&](const Group& group) {
      return group.exact == match.exact && group.translation == translation;
    });
    if (it == end) {
      if (used_ == groups_.size()) groups_.emplace_back();
      it = groups_.begin() + static_cast<std::ptrdiff_t>(used_++);
      it->translation = translation;
      it->exact = match.exact;
      it->similarity = 0;
      it->documents.clear();
    }
    // A similar translation is as alike as its most alike source.
    if (match.similarity > it->similarity) {
      it->similarity = match.similarity;
      it->source = source;
    }
    if (std::find(it->documents.begin(), it->documents.end(), match.document) ==
        it->documents.end()) {
      it->documents.push_back(match.document);
    }
  }

  // The suggestions, best first, each between the lead and the ending; then
  // starts afresh.
  std::vector<Suggestion> take(std::string_view lead, std::string_view ending,
                               const QueryIndex& index) {
    order_.clear();
    for (std::size_t i = 0; i < used_; ++i) {
      if (!groups_[i].exact && offered_exactly(groups_[i].translation)) continue;
      order_.push_back(i);
    }
    rank();
    std::vector<Suggestion> out(order_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) {
      const Group& group = groups_[order_[i]];
      out[i].translation.reserve(lead.size() + group.translation.size() + ending.size());
      out[i].translation.append(lead).append(group.translation).append(ending);
      out[i].documents.reserve(group.documents.size());
      for (std::uint32_t document : group.documents) {
        out[i].documents.push_back(index.document_name(document));
      }
      out[i].exact = group.exact;
      out[i].similarity = group.similarity;
      out[i].source = group.source;
    }
    used_ = 0;
    return out;
  }

 private:
  // Orders the groups exact first, then by their similarity, then by their
  // documents, most first.
  // Groups are made in the order met, and equal ones keep it: an insertion
  // sort, stable and without a buffer, for the few groups of a phrase.
  void rank() {
    const auto before = [&](std::size_t a, std::size_t b) {
      const Group &first = groups_[a], &second = groups_[b];
      if (first.exact != second.exact) return first.exact;
      if (first.similarity != second.similarity) return first.similarity > second.similarity;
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
    std::uint8_t similarity = 0;
    std::string_view source;
    std::vector<std::uint32_t> documents;
  };
  std::vector<Group> groups_;
  std::size_t used_ = 0;
  std::vector<std::size_t> order_;
};

// The queries that have suggestions, in their order, with them; the names
// are those of the documents of the queries.
std::vector<PhraseSuggestions> suggestions_of(QueryIndex& index,
                                              const std::vector<std::string>& documents) {
  const std::vector<Match> matches = index.matches();
  const std::vector<Query>& queries = index.queries();
  std::vector<PhraseSuggestions> found;
  found.reserve(queries.size());
  Gathered gathered;
  auto match = matches.begin();
  for (std::uint32_t i = 0; i < queries.size(); ++i) {
    for (; match != matches.end() && match->query == i; ++match) {
      gathered.add(*match, index.translation(*match), index.source(*match));
    }
    std::vector<Suggestion> offered = gathered.take(index.lead(queries[i]), index.ending(queries[i]), index);
    if (offered.empty()) continue;
    found.push_back({documents[queries[i].listed], std::string(index.phrase(queries[i])),
                     std::move(offered)});
  }
  return found;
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

std::vector<PhraseSuggestions> suggestions(std::string_view language, std::string_view document,
                                           int min_similarity) {
  language = host::trim(language);
  document = host::trim(document);
  std::vector<std::string> documents;
  if (host::is_empty(document)) {
    documents = languageDocuments(language, SectionsFrom::loaded_files);
  } else {
    documents.emplace_back(document);
  }
  return suggestions(language, documents, min_similarity,
                     [](std::uint32_t, std::span<const ListedPhrase>) {});
}

namespace {

// The index of the untranslated phrases of the listed documents, each
// document's listing handed to visit too; null when the language has no
// language file.
std::unique_ptr<QueryIndex> index_of_listed(std::string_view language,
                                            const std::vector<std::string>& documents,
                                            int min_similarity, const ListedVisit& visit) {
  TxtEngine& engine = TXTENGINE();
  const LanguageFiles files = files_of(engine, language);
  if (!files.language_file) return nullptr;
  // The files found once for every document: each listing of its own would
  // look for a missing default file again.
  const ListedFiles listed_files{files.language_file, files.defaults, &engine.structureFile()};
  auto index = std::make_unique<QueryIndex>(files.language_file, files.defaults, min_similarity);
  for (std::uint32_t listed = 0; listed < documents.size(); ++listed) {
    const std::uint32_t number = index->document_number(documents[listed]);
    list_phrases(listed_files, host::trim(documents[listed]), [&](std::span<const ListedPhrase> rows) {
      visit(listed, rows);
      for (const ListedPhrase& row : rows) {
        if (!host::is_empty(row.translation)) continue;
        if (!row.structure_only && !host::is_empty(row.default_translation)) continue;
        index->add(listed, number, row.phrase);
      }
    });
  }
  return index;
}

}  // namespace

std::vector<PhraseSuggestions> suggestions(std::string_view language,
                                           const std::vector<std::string>& documents,
                                           int min_similarity, const ListedVisit& visit) {
  const std::unique_ptr<QueryIndex> index = index_of_listed(language, documents, min_similarity, visit);
  return index ? suggestions_of(*index, documents) : std::vector<PhraseSuggestions>{};
}

std::vector<std::uint32_t> suggested_phrases(std::string_view language,
                                             const std::vector<std::string>& documents,
                                             int min_similarity, const ListedVisit& visit) {
  std::vector<std::uint32_t> counts(documents.size(), 0);
  const std::unique_ptr<QueryIndex> index = index_of_listed(language, documents, min_similarity, visit);
  if (!index) return counts;
  // A phrase with a match has a suggestion: a weak match is left out only
  // for an exact one with its translation, which stays. The matches of a
  // phrase are together.
  std::uint32_t counted = kNone;
  for (const Match& match : index->matches()) {
    if (match.query == counted) continue;
    counted = match.query;
    ++counts[index->queries()[match.query].listed];
  }
  return counts;
}

std::vector<Suggestion> suggestions(std::string_view language, std::string_view document,
                                    std::string_view phrase, int min_similarity) {
  const LanguageFiles files = files_of(TXTENGINE(), host::trim(language));
  document = host::trim(document);
  if (!files.language_file) return {};
  if (!host::is_empty(files.language_file->get(document, phrase))) return {};
  if (files.defaults && !host::is_empty(files.defaults->get(document, phrase))) return {};
  QueryIndex index(files.language_file, files.defaults, min_similarity);
  index.add(0, index.document_number(document), phrase);
  std::vector<PhraseSuggestions> found = suggestions_of(index, {std::string(document)});
  return found.empty() ? std::vector<Suggestion>{} : std::move(found.front().suggestions);
}

}  // namespace tlumacz::engine
