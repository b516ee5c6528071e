// The documents of the store: the sections of its files, read afresh.
#include "engine/documents.hpp"

#include <unordered_set>

#include "engine/store_paths.hpp"
#include "engine/txt_engine.hpp"
#include "host/collation.hpp"
#include "host/ini_file.hpp"
#include "host/value.hpp"

namespace tlumacz::engine {
namespace {

// The section names of the file at path; none when it cannot be read.
std::vector<std::string> sections_of(const std::string& path) {
  host::IniFile file;
  file.trim = false;
  if (!file.load(path)) return {};
  return file.sections();
}

}  // namespace

std::vector<std::string> storeDocuments() {
  std::vector<std::string> documents;
  std::unordered_set<std::string> seen;
  const auto add = [&](std::string name) {
    if (seen.insert(name).second) documents.push_back(std::move(name));
  };
  for (std::string& name : sections_of(structure_path())) add(std::move(name));
  for (const std::string& language : TXTENGINE().getLanguages()) {
    const std::string_view name = host::trim(language);
    if (is_structure_name(name)) continue;
    for (std::string& section : sections_of(language_path(name))) {
      if (section != "Ustawienia") add(std::move(section));
    }
  }
  host::sort_polish(documents);
  return documents;
}

}  // namespace tlumacz::engine
