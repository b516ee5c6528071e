// The engine's file cache: one row per language with the objects of its
// language file and default file, each loaded at most once per process.
// Rows are matched the way the host's file system matches file names (without
// regard to case), so that one file never has two objects.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "host/text_map.hpp"
#include "host/ini_file.hpp"
#include "host/ini_index.hpp"

namespace tlumacz::engine {

struct CacheRow {
  std::string name;  // the trimmed name that created the row
  std::unique_ptr<host::IniFile> language_file;  // null while not loaded
  std::unique_ptr<host::IniFile> default_file;   // null while not loaded
  // The files' indexes in the user's cache, which lookups read while the
  // file is not loaded (see IniIndex); null when not opened.
  std::unique_ptr<host::IniIndex> language_index;
  std::unique_ptr<host::IniIndex> default_index;
};

class FileCache {
 public:
  // The row of a trimmed language name, or null. Rows are never removed, so
  // the pointer stays valid for the life of the cache.
  CacheRow* find(std::string_view name);
  // Appends the row of a name that find() did not find.
  CacheRow& add(std::string_view name);
  std::size_t size() const { return rows_.size(); }

 private:
  std::deque<CacheRow> rows_;
  host::TextMap<CacheRow*> by_folded_name_;
  // The spelling found last and its row: a printout asks for one language
  // again and again, and this spares it the case folding.
  std::string last_spelling_;
  CacheRow* last_row_ = nullptr;
};

}  // namespace tlumacz::engine
