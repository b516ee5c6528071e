// A store root's objects: the structure file loaded, or read through its
// index in the user's cache and the lines appended since; the language and
// default files of the file cache, loaded once, or read through their
// indexes while not loaded; the files found missing.
#include "engine/store_root.hpp"

#include <cstdint>

#include "engine/store_index.hpp"
#include "engine/store_paths.hpp"
#include "engine/structure_repeats.hpp"
#include "host/charset.hpp"
#include "host/file_system.hpp"
#include "host/messages.hpp"
#include "host/user_cache.hpp"
#include "host/value.hpp"

namespace tlumacz::engine {

StoreRoot::StoreRoot(std::string path) : path_(std::move(path)) {
  const std::string refusal = store_root_refusal(path_);
  usable_ = refusal.empty();
  if (!usable_) {
    host::Niepowodzenie(refusal);
    return;
  }
  (void)host::file_system().create_directory(path_);
}

host::IniFile& StoreRoot::structure(bool for_lookups) {
  if (structure_loaded_) return oStructure;
  oStructure = host::IniFile();
  oStructure.trim = false;
  if (!usable_) return oStructure;
  // A structure file that cannot be read leaves the object empty; it is not
  // replaced, since every save reads the file first (store_writer.hpp).
  host::FileSystem& fs = host::file_system();
  const std::string path = structure_path(path_);
  host::FileStamp before, after;
  const bool stamped = fs.stamp_file(path, before);
  (void)oStructure.load(path);
  structure_stamped_ = stamped && fs.stamp_file(path, after) && after.same_file_as(before);
  structure_stamp_ = std::move(before);
  structure_repeats_ = repeated_bytes(oStructure);
  // The structure file's index is checked against the bytes where it ends
  // (see openStructureIndex), so it is made also of a file changed lately;
  // never of one that cannot be read whole, which no append may go on.
  if (for_lookups && structure_stamped_ && structure_stamp_.size >= kIndexFrom &&
      host::IniFile::unreadable_cause(oStructure.loaded_bytes()).empty() && host::user_cache().writable()) {
    const std::string bytes = host::IniIndex::build(oStructure.loaded_bytes(), structure_stamp_);
    if (!bytes.empty()) (void)host::user_cache().write(host::IniIndex::cache_name(structure_stamp_), bytes);
  }
  apply_changes(oStructure, unsaved_structure_);
  structure_index_.reset();
  structure_news_ = host::IniFile();
  structure_loaded_ = true;
  return oStructure;
}

// Another process may only have appended to the file since the index was
// made (the store's writers either append or replace the file): the index
// is used when the file is the same one, has at most doubled, and still
// holds the bytes with which the indexed file ended. A file that grew more
// is loaded and indexed again, so that reading tails costs O(1) per byte
// appended, on average.
void StoreRoot::openStructureIndex() {
  if (!usable_) return;
  host::FileSystem& fs = host::file_system();
  const std::string path = structure_path(path_);
  host::FileStamp before, after;
  if (!fs.stamp_file(path, before) || before.size < kIndexFrom) return;
  auto index = std::make_unique<host::IniIndex>();
  if (!index->open_grown(host::user_cache().read(host::IniIndex::cache_name(before)),
                         store_file_parts(path, before), before)) {
    return;
  }
  const std::uint64_t covered = index->covered_size();
  if (before.size - covered > covered) return;
  const std::uint64_t from = covered - index->end_window();
  std::string bytes;
  if (!fs.read_range(path, from, before.size - from, bytes) || bytes.size() != before.size - from ||
      !index->covers_end(std::string_view(bytes).substr(0, index->end_window())) ||
      !fs.stamp_file(path, after) || !after.same_file_as(before)) {
    return;
  }
  // The lines after what the index covers, with what they repeat of it.
  const std::unordered_set<std::string> sections(index->sections().begin(), index->sections().end());
  const host::IniIndex& indexed = *index;
  AppendedLines tail = read_appended(
      std::string_view(bytes).substr(index->end_window()), index->last_section(),
      {&sections, [&](std::string_view section, std::string_view key) {
         std::string_view value;
         return indexed.find(section, key, value) == host::IniIndex::Found::value;
       }});
  structure_news_ = std::move(tail.lines);
  structure_repeats_ = tail.repeated;
  structure_index_ = std::move(index);
  structure_stamp_ = std::move(before);
  structure_stamped_ = true;
}

void StoreRoot::tryStructureIndex() {
  if (!structure_loaded_ && !structure_index_tried_) {
    structure_index_tried_ = true;
    openStructureIndex();
  }
}

void StoreRoot::forEachSection(std::string_view language, const FileKind& kind, const SectionVisit& visit) {
  const CacheRow* row = aINIFiles.find(language);
  const host::IniFile* file = row ? (row->*kind.file).get() : nullptr;
  if (!file && row && row->*kind.index) {
    for (const std::string& section : (row->*kind.index)->sections()) {
      visit(section, (row->*kind.index)->holds_keys(section));
    }
    return;
  }
  if (!file) file = cachedFile(language, kind);
  if (file) file->for_each_section([&](std::string_view section, std::size_t keys) { visit(section, keys > 0); });
}

void StoreRoot::forEachStructureSection(const SectionVisit& visit) {
  tryStructureIndex();
  if (structure_loaded_ || !structure_index_) {
    // Loaded as lookups load it (with an index for later processes): the
    // documents are listed before a printout's lookups.
    structure(true).for_each_section([&](std::string_view section, std::size_t keys) { visit(section, keys > 0); });
    return;
  }
  for (const std::string& section : structure_index_->sections()) {
    visit(section, structure_index_->holds_keys(section) || structure_news_.size(section) > 0);
  }
  structure_news_.for_each_section([&](std::string_view section, std::size_t keys) {
    if (!structure_index_->has_section(section)) visit(section, keys > 0);
  });
}

bool StoreRoot::structureHas(std::string_view document, std::string_view phrase) {
  tryStructureIndex();
  if (!structure_loaded_ && structure_index_) {
    if (structure_news_.contains(document, phrase)) {
      return !host::is_empty(structure_news_.get(document, phrase));
    }
    std::string_view value;
    switch (structure_index_->find(document, phrase, value)) {
      case host::IniIndex::Found::value: return !host::is_empty(value);
      case host::IniIndex::Found::none: return false;
      case host::IniIndex::Found::damaged: break;
    }
  }
  return !host::is_empty(structure(true).get(document, phrase));
}

void StoreRoot::recordPhrase(std::string_view document, std::string_view phrase) {
  (structure_loaded_ ? oStructure : structure_news_).update(document, phrase, "?");
  unsaved_structure_.push_back({KeyChange::Kind::add, std::string(document), std::string(phrase), "?"});
}

const StoreRoot::FileKind StoreRoot::kLanguageFile = {&CacheRow::language_file,
                                                      &CacheRow::language_index, language_path};
const StoreRoot::FileKind StoreRoot::kDefaultFile = {&CacheRow::default_file,
                                                     &CacheRow::default_index, default_path};

host::IniFile* StoreRoot::getTranslationFile(std::string_view language) {
  return cachedFile(host::trim(language), kLanguageFile);
}

host::IniFile* StoreRoot::getDefaultFile(std::string_view language) {
  return cachedFile(host::trim(language), kDefaultFile);
}

std::string StoreRoot::pathToLook(std::string_view language, const FileKind& kind) {
  if (!usable_ || !is_safe_language_name(language)) return {};
  // The language file of "Struktura" would be the structure file itself.
  if (kind.file == &CacheRow::language_file && is_structure_name(language)) return {};
  std::string path = kind.path_of(language);
  auto missing = absent_files_.find(path);
  if (missing != absent_files_.end() && host::file_system().still_absent(missing->second)) return {};
  return path;
}

host::IniFile* StoreRoot::cachedFile(std::string_view language, const FileKind& kind,
                                     bool for_lookups) {
  CacheRow* row = aINIFiles.find(language);
  if (row && row->*kind.file) return (row->*kind.file).get();
  const std::string path = pathToLook(language, kind);
  if (path.empty()) return nullptr;
  return loadFile(row, language, kind, path, for_lookups);
}

host::IniFile* StoreRoot::loadFile(CacheRow* row, std::string_view language, const FileKind& kind,
                                   const std::string& path, bool for_lookups) {
  // A file that was missing is looked for again only when something may
  // have changed where it would be: a file that appears later is found.
  host::FileSystem& fs = host::file_system();
  auto missing = absent_files_.find(path);
  host::Absence absence;
  if (!fs.probe_file(path, absence)) {
    if (absence.noted) {
      absent_files_.insert_or_assign(path, std::move(absence));
    } else if (missing != absent_files_.end()) {
      absent_files_.erase(missing);
    }
    return nullptr;
  }
  if (missing != absent_files_.end()) absent_files_.erase(missing);
  host::FileStamp stamp;
  const bool stamped = for_lookups && fs.stamp_file(path, stamp);
  auto file = std::make_unique<host::IniFile>();
  file->trim = false;
  // A file that exists but cannot be read is told once and then treated as
  // missing, so that no later save replaces it with an empty object.
  if (host::Status loaded = file->load(path); !loaded) {
    reportUnreadable(path, loaded);
    return nullptr;
  }
  if (stamped) index_loaded_file(*file, stamp);
  if (!row) row = &aINIFiles.add(language);
  row->*kind.file = std::move(file);
  (row->*kind.index).reset();
  return (row->*kind.file).get();
}

void StoreRoot::releaseFiles(std::string_view language) {
  CacheRow* row = aINIFiles.find(host::trim(language));
  if (!row) return;
  for (const FileKind* kind : {&kLanguageFile, &kDefaultFile}) {
    std::unique_ptr<host::IniFile>& file = row->*kind->file;
    if (!file) continue;
    const auto changes = unsaved_.find(file.get());
    if (changes != unsaved_.end()) {
      if (!changes->second.empty()) continue;
      unsaved_.erase(changes);
    }
    file.reset();
  }
}

void StoreRoot::reportUnreadable(const std::string& path, const host::Status& failure) {
  if (!unreadable_told_.insert(host::fold_case(path)).second) return;
  host::Niepowodzenie(host::literal("Nie można odczytać pliku tłumaczeń: ") +
                      host::host_text_or_bytes(failure.cause()));
}

StoreRoot::FileView StoreRoot::lookupFile(std::string_view language, const FileKind& kind) {
  CacheRow* row = aINIFiles.find(language);
  if (row && row->*kind.file) return {(row->*kind.file).get(), nullptr};
  if (row && row->*kind.index) return {nullptr, (row->*kind.index).get()};
  host::FileSystem& fs = host::file_system();
  const std::string path = pathToLook(language, kind);
  if (path.empty()) return {};
  host::FileStamp stamp;
  if (fs.stamp_file(path, stamp) && stamp.size >= kIndexFrom) {
    // A file with no index to trust is read once for its index, which
    // answers this process too, instead of loading it.
    auto index = open_trusted_index(path, stamp);
    if (!index) index = index_unindexed_file(path, stamp);
    if (index) {
      if (!row) row = &aINIFiles.add(language);
      row->*kind.index = std::move(index);
      return {nullptr, (row->*kind.index).get()};
    }
  }
  return {loadFile(row, language, kind, path, true), nullptr};
}

std::string_view StoreRoot::lookUp(FileView& view, std::string_view language,
                                   const FileKind& kind, std::string_view document,
                                   std::string_view key) {
  if (view.file) return view.file->get(document, key);
  if (!view.index) return {};
  std::string_view value;
  switch (view.index->find(document, key, value)) {
    case host::IniIndex::Found::value: return value;
    case host::IniIndex::Found::none: return {};
    case host::IniIndex::Found::damaged: break;
  }
  view = {cachedFile(language, kind, true), nullptr};
  return view.file ? view.file->get(document, key) : std::string_view();
}

}  // namespace tlumacz::engine
