// File cache rows, found by spelling first and by folded name second.
#include "engine/file_cache.hpp"

#include "host/charset.hpp"

namespace tlumacz::engine {

CacheRow* FileCache::find(std::string_view name) {
  if (last_row_ && name == last_spelling_) return last_row_;
  auto found = by_folded_name_.find(host::fold_case(name));
  if (found == by_folded_name_.end()) return nullptr;
  last_spelling_.assign(name);
  last_row_ = found->second;
  return last_row_;
}

CacheRow& FileCache::add(std::string_view name) {
  CacheRow& row = rows_.emplace_back();
  row.name = std::string(name);
  by_folded_name_.emplace(host::fold_case(name), &row);
  return row;
}

}  // namespace tlumacz::engine
