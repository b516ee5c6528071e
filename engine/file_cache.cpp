// File cache rows, found by spelling first and by folded name second.
#include "engine/file_cache.hpp"

#include "host/charset.hpp"

namespace tlumacz::engine {

CacheRow* FileCache::find(std::string_view name) {
  if (last_row_ && name == last_spelling_) return last_row_;
  CacheRow* row = nullptr;
  if (auto it = by_spelling_.find(name); it != by_spelling_.end()) {
    row = it->second;
  } else if (auto folded = by_folded_name_.find(host::fold_case(name));
             folded != by_folded_name_.end()) {
    row = folded->second;
    by_spelling_.emplace(std::string(name), row);
  }
  if (row) {
    last_spelling_.assign(name);
    last_row_ = row;
  }
  return row;
}

CacheRow& FileCache::add(std::string_view name) {
  CacheRow& row = rows_.emplace_back();
  row.name = std::string(name);
  by_folded_name_.emplace(host::fold_case(name), &row);
  by_spelling_.emplace(row.name, &row);
  return row;
}

}  // namespace tlumacz::engine
