// The documents of the store: the sections of its files that name documents.
#include "engine/documents.hpp"

#include <deque>
#include <iterator>
#include <string_view>
#include <unordered_set>

#include "engine/store_paths.hpp"
#include "engine/txt_engine.hpp"
#include "host/collation.hpp"
#include "host/ini_file.hpp"
#include "host/value.hpp"

namespace tlumacz::engine {
namespace {

// Document names gathered from store files, each once, in the order found.
// The set of names seen holds views of the names kept, which a deque never
// moves.
class Documents {
 public:
  enum class Kind { structure_file, language_file };

  void add_sections(const host::IniFile& file, Kind kind) {
    file.for_each_section([&](std::string_view section, std::size_t keys) { add(section, keys > 0, kind); });
  }
  void add(std::string_view section, bool holds_keys, Kind kind) {
    const std::string_view name = host::trim(section);
    if (host::is_empty(name)) return;
    if (kind == Kind::language_file && !namesDocument(name)) return;
    // The structure file lists phrases; a section left without any (its
    // phrases forgotten) names no document.
    if (kind == Kind::structure_file && !holds_keys) return;
    if (seen_.contains(name)) return;
    seen_.insert(names_.emplace_back(name));
  }
  std::vector<std::string> take() {
    seen_.clear();
    return {std::make_move_iterator(names_.begin()), std::make_move_iterator(names_.end())};
  }

 private:
  std::deque<std::string> names_;
  std::unordered_set<std::string_view> seen_;
};

// The file at path as it is on disk; empty when it cannot be read.
host::IniFile read_afresh(const std::string& path) {
  host::IniFile file;
  file.trim = false;
  (void)file.load(path);
  return file;
}

}  // namespace

bool namesDocument(std::string_view section) {
  const std::string_view name = host::trim(section);
  return !host::is_empty(name) && name != "Ustawienia";
}

std::vector<std::string> storeDocuments() {
  Documents documents;
  if (!is_usable_store_root(store_root())) return {};
  documents.add_sections(read_afresh(structure_path()), Documents::Kind::structure_file);
  for (const std::string& language : TXTENGINE().getLanguages()) {
    const std::string_view name = host::trim(language);
    if (is_structure_name(name)) continue;
    documents.add_sections(read_afresh(language_path(name)), Documents::Kind::language_file);
  }
  std::vector<std::string> names = documents.take();
  host::sort_polish(names);
  return names;
}

std::vector<std::string> languageDocuments(std::string_view language, SectionsFrom from) {
  TxtEngine& engine = TXTENGINE();
  Documents documents;
  if (from == SectionsFrom::loaded_files) {
    for (const host::IniFile* file : {engine.translationFile(language), engine.defaultFile(language)}) {
      if (file) documents.add_sections(*file, Documents::Kind::language_file);
    }
    documents.add_sections(engine.structureFile(), Documents::Kind::structure_file);
    return documents.take();
  }
  const std::string_view name = host::trim(language);
  for (const bool default_file : {false, true}) {
    engine.forEachLanguageFileSection(name, default_file, [&](std::string_view section, bool holds_keys) {
      documents.add(section, holds_keys, Documents::Kind::language_file);
    });
  }
  engine.forEachStructureSection([&](std::string_view section, bool holds_keys) {
    documents.add(section, holds_keys, Documents::Kind::structure_file);
  });
  return documents.take();
}

}  // namespace tlumacz::engine
