// The engine's class function, start-up and file resolution: the objects of
// the store's files, loaded once, and the indexes of large files in the
// user's cache, read instead while a file is not loaded; the missing-phrase
// list.
#include "engine/txt_engine.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/store_paths.hpp"
#include "engine/structure_repeats.hpp"
#include "host/charset.hpp"
#include "host/environment.hpp"
#include "host/file_system.hpp"
#include "host/messages.hpp"
#include "host/value.hpp"

namespace tlumacz::engine {

TxtEngine& TXTENGINE() { return host::class_function<TxtEngine>("TxtEngine"); }

void TxtEngine::initClass() {
  cLanguage.clear();
  cDocument.clear();
  cUILanguage.clear();
  other_roots_.clear();
  RootObjects fresh;
  swapRootObjects(fresh);
  recording_failed_at_.reset();
  root_generation_ = host::public_variables_generation();
  root_ = store_root();
  openStoreRoot();
}

// The start of a store root: its directory made. Its structure file is
// loaded when first needed. A refused root is told and left alone.
void TxtEngine::openStoreRoot() {
  const std::string refusal = store_root_refusal(root_);
  root_usable_ = refusal.empty();
  if (!root_usable_) {
    host::Niepowodzenie(refusal);
    return;
  }
  (void)host::file_system().create_directory(root_);
}

bool TxtEngine::useStoreRoot() {
  const std::uint64_t generation = host::public_variables_generation();
  if (generation == root_generation_) return root_usable_;
  root_generation_ = generation;
  std::string root = store_root();
  if (root == root_) return root_usable_;
  // The phrases that wait belong to the old root's structure file.
  writeUnsavedStructure();
  swapRootObjects(other_roots_[root_]);
  if (auto kept = other_roots_.find(root); kept != other_roots_.end()) {
    swapRootObjects(kept->second);
    other_roots_.erase(kept);
    root_ = std::move(root);
    root_usable_ = true;
  } else {
    root_ = std::move(root);
    openStoreRoot();
  }
  return root_usable_;
}

void TxtEngine::swapRootObjects(RootObjects& other) {
  std::swap(oStructure, other.structure);
  std::swap(structure_loaded_, other.structure_loaded);
  std::swap(structure_index_, other.structure_index);
  std::swap(structure_news_, other.structure_news);
  std::swap(structure_index_tried_, other.structure_index_tried);
  std::swap(structure_stamp_, other.structure_stamp);
  std::swap(structure_stamped_, other.structure_stamped);
  std::swap(structure_repeats_, other.structure_repeats);
  std::swap(aINIFiles, other.cache);
  std::swap(absent_files_, other.absent_files);
  std::swap(unsaved_structure_, other.unsaved_structure);
  std::swap(structure_disk_, other.structure_disk);
  std::swap(unsaved_, other.unsaved);
  std::swap(deleted_here_, other.deleted_here);
}

namespace {

// Smaller files load about as fast as an index opens.
constexpr std::uint64_t kIndexFrom = 128 * 1024;

}  // namespace

host::IniFile& TxtEngine::structure(bool for_lookups) {
  if (structure_loaded_) return oStructure;
  oStructure = host::IniFile();
  oStructure.trim = false;
  if (!root_usable_) return oStructure;
  // A structure file that cannot be read leaves the object empty; it is not
  // replaced, since every save reads the file first (store_writer.hpp).
  host::FileSystem& fs = host::file_system();
  const std::string path = structure_path(root_);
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
      host::IniFile::unreadable_cause(oStructure.loaded_bytes()).empty()) {
    const std::string bytes = host::IniIndex::build(oStructure, structure_stamp_);
    if (!bytes.empty()) (void)fs.write_cache(host::IniIndex::cache_name(structure_stamp_), bytes);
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
void TxtEngine::openStructureIndex() {
  if (!root_usable_) return;
  host::FileSystem& fs = host::file_system();
  const std::string path = structure_path(root_);
  host::FileStamp before, after;
  if (!fs.stamp_file(path, before) || before.size < kIndexFrom) return;
  auto index = std::make_unique<host::IniIndex>();
  if (!index->open_grown(fs.read_cache(host::IniIndex::cache_name(before)), before)) return;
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

bool TxtEngine::structureHas(std::string_view document, std::string_view phrase) {
  if (!structure_loaded_ && !structure_index_tried_) {
    structure_index_tried_ = true;
    openStructureIndex();
  }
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

const TxtEngine::FileKind TxtEngine::kLanguageFile = {&CacheRow::language_file,
                                                      &CacheRow::language_index, language_path};
const TxtEngine::FileKind TxtEngine::kDefaultFile = {&CacheRow::default_file,
                                                     &CacheRow::default_index, default_path};

host::IniFile* TxtEngine::getTranslationFile(std::string_view language) {
  return cachedFile(host::trim(language), kLanguageFile);
}

host::IniFile* TxtEngine::getDefaultFile(std::string_view language) {
  return cachedFile(host::trim(language), kDefaultFile);
}

std::string TxtEngine::pathToLook(std::string_view language, const FileKind& kind) {
  if (!root_usable_ || !is_safe_language_name(language)) return {};
  // The language file of "Struktura" would be the structure file itself.
  if (kind.file == &CacheRow::language_file && is_structure_name(language)) return {};
  std::string path = kind.path_of(language);
  auto missing = absent_files_.find(path);
  if (missing != absent_files_.end() && host::file_system().still_absent(missing->second)) return {};
  return path;
}

host::IniFile* TxtEngine::cachedFile(std::string_view language, const FileKind& kind,
                                     bool for_lookups) {
  CacheRow* row = aINIFiles.find(language);
  if (row && row->*kind.file) return (row->*kind.file).get();
  const std::string path = pathToLook(language, kind);
  if (path.empty()) return nullptr;
  return loadFile(row, language, kind, path, for_lookups);
}

host::IniFile* TxtEngine::loadFile(CacheRow* row, std::string_view language, const FileKind& kind,
                                   const std::string& path, bool for_lookups) {  // A file that was missing is looked for again only when something may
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
  if (stamped) writeIndex(*file, stamp);
  if (!row) row = &aINIFiles.add(language);
  row->*kind.file = std::move(file);
  (row->*kind.index).reset();
  return (row->*kind.file).get();
}

void TxtEngine::reportUnreadable(const std::string& path, const host::Status& failure) {
  if (!unreadable_told_.insert(host::fold_case(path)).second) return;
  host::Niepowodzenie(host::literal("Nie można odczytać pliku tłumaczeń: ") +
                      host::host_text_or_bytes(failure.cause()));
}

// Written only when the file was the same before and after it was loaded,
// and settled; a cache that cannot be written just goes without the index.
void TxtEngine::writeIndex(const host::IniFile& file, const host::FileStamp& loaded) {
  host::FileSystem& fs = host::file_system();
  host::FileStamp now;
  if (!loaded.settled || loaded.size < kIndexFrom || !fs.stamp_file(loaded.native_path, now) ||
      !now.same_file_as(loaded)) {
    return;
  }
  const std::string bytes = host::IniIndex::build(file, loaded);
  if (!bytes.empty()) (void)fs.write_cache(host::IniIndex::cache_name(loaded), bytes);
}

TxtEngine::FileView TxtEngine::lookupFile(std::string_view language, const FileKind& kind) {
  CacheRow* row = aINIFiles.find(language);
  if (row && row->*kind.file) return {(row->*kind.file).get(), nullptr};
  if (row && row->*kind.index) return {nullptr, (row->*kind.index).get()};
  host::FileSystem& fs = host::file_system();
  const std::string path = pathToLook(language, kind);
  if (path.empty()) return {};
  host::FileStamp stamp;
  if (fs.stamp_file(path, stamp) && stamp.size >= kIndexFrom) {
    auto index = std::make_unique<host::IniIndex>();
    if (index->open(fs.read_cache(host::IniIndex::cache_name(stamp)), stamp)) {
      if (!row) row = &aINIFiles.add(language);
      row->*kind.index = std::move(index);
      return {nullptr, (row->*kind.index).get()};
    }
  }
  return {loadFile(row, language, kind, path, true), nullptr};
}

std::string_view TxtEngine::lookUp(FileView& view, std::string_view language,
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
  text.append(suffix);
  return text;
}

void MissingPhrases::reset() {
  set_ = true;
  phrases_.clear();
  slots_.clear();
}

std::uint32_t MissingPhrases::hash_of(std::string_view phrase) {
  const std::uint64_t hash = std::hash<std::string_view>{}(phrase);
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

MissingPhrases::Slot& MissingPhrases::slot_of(std::string_view phrase, std::uint32_t hash) {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.index == 0 || (slot.hash == hash && phrases_[slot.index - 1] == phrase)) return slot;
  }
}

void MissingPhrases::grow() {
  slots_.assign(std::max<std::size_t>(64, 2 * slots_.size()), Slot{});
  for (std::size_t i = 0; i < phrases_.size(); ++i) {
    const std::uint32_t hash = hash_of(phrases_[i]);
    slot_of(phrases_[i], hash) = Slot{hash, static_cast<std::uint32_t>(i + 1)};
  }
}

void MissingPhrases::add(std::string_view phrase) {
  set_ = true;
  if (2 * (phrases_.size() + 1) > slots_.size()) grow();
  const std::uint32_t hash = hash_of(phrase);
  Slot& slot = slot_of(phrase, hash);
  if (slot.index != 0) return;
  phrases_.emplace_back(phrase);
  slot = Slot{hash, static_cast<std::uint32_t>(phrases_.size())};
}

}  // namespace tlumacz::engine
