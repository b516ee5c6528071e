// The engine's class function, start-up and file resolution.
#include "engine/txt_engine.hpp"

#include "engine/store_paths.hpp"
#include "host/environment.hpp"
#include "host/file_system.hpp"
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

// The start of a store root: its directory made and its structure file loaded.
void TxtEngine::openStoreRoot() {
  (void)host::file_system().create_directory(store_root());
  oStructure = host::IniFile();
  oStructure.trim = false;
  // A structure file that cannot be read leaves the object empty; it is not
  // replaced, since every save reads the file first (store_writer.hpp).
  (void)oStructure.load(structure_path());
}

void TxtEngine::useStoreRoot() {
  const std::uint64_t generation = host::public_variables_generation();
  if (generation == root_generation_) return;
  root_generation_ = generation;
  std::string root = store_root();
  if (root == root_) return;
  swapRootObjects(other_roots_[root_]);
  if (auto kept = other_roots_.find(root); kept != other_roots_.end()) {
    swapRootObjects(kept->second);
    other_roots_.erase(kept);
    root_ = std::move(root);
  } else {
    root_ = std::move(root);
    openStoreRoot();
  }
}

void TxtEngine::swapRootObjects(RootObjects& other) {
  std::swap(oStructure, other.structure);
  std::swap(aINIFiles, other.cache);
  std::swap(absent_files_, other.absent_files);
  std::swap(unsaved_structure_, other.unsaved_structure);
  std::swap(structure_disk_, other.structure_disk);
  std::swap(unsaved_, other.unsaved);
  std::swap(deleted_here_, other.deleted_here);
}

host::IniFile* TxtEngine::getTranslationFile(std::string_view language) {
  return cachedFile(host::trim(language), &CacheRow::language_file, language_path);
}

host::IniFile* TxtEngine::getDefaultFile(std::string_view language) {
  return cachedFile(host::trim(language), &CacheRow::default_file, default_path);
}

host::IniFile* TxtEngine::cachedFile(std::string_view language,
                                     std::unique_ptr<host::IniFile> CacheRow::*slot,
                                     std::string (*path_of)(std::string_view)) {
  CacheRow* row = aINIFiles.find(language);
  if (row && row->*slot) return (row->*slot).get();
  if (!is_safe_language_name(language)) return nullptr;
  // The language file of "Struktura" would be the structure file itself.
  if (slot == &CacheRow::language_file && is_structure_name(language)) return nullptr;
  const std::string path = path_of(language);
  // A file that was missing is looked for again only when something may
  // have changed where it would be: a file that appears later is found.
  host::FileSystem& fs = host::file_system();
  auto missing = absent_files_.find(path);
  if (missing != absent_files_.end() && fs.still_absent(missing->second)) return nullptr;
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
  auto file = std::make_unique<host::IniFile>();
  file->trim = false;
  // A file that exists but cannot be read is treated as missing, so that no
  // later save replaces it with an empty object.
  if (!file->load(path)) return nullptr;
  if (!row) row = &aINIFiles.add(language);
  row->*slot = std::move(file);
  return (row->*slot).get();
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
  seen_.clear();
}

void MissingPhrases::add(std::string_view phrase) {
  set_ = true;
  if (seen_.emplace(phrase).second) phrases_.emplace_back(phrase);
}

}  // namespace tlumacz::engine
