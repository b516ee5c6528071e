// The store's files as the store lays them out: under KatalogOsnowy +
// "/Tlumaczenie", the language file root\L.ini, the default file
// root\Bazowe\L.ini and the structure file root\Struktura.ini.
#include "cli/store_view.hpp"

#include <algorithm>

#include "cli/options.hpp"
#include "cli/terminal.hpp"
#include "engine/store_paths.hpp"
#include "host/charset.hpp"
#include "host/environment.hpp"
#include "host/ini_file.hpp"
#include "tlumacz/tlumacz.hpp"

namespace tlumacz::cli {
namespace {

std::string language_file(std::string_view language) {
  return engine::language_path(host::trim(language));
}

std::string default_file(std::string_view language) {
  return engine::default_path(host::trim(language));
}

std::string structure_file() { return engine::structure_path(); }

bool listed(std::string_view language) {
  const std::string wanted = host::fold_case(host::trim(language));
  const Value languages = txtengine::getLanguages();
  return std::any_of(languages.array().begin(), languages.array().end(), [&](const Value& name) {
    return name.is_text() && host::fold_case(host::trim(name.text())) == wanted;
  });
}

void add_sections(const std::string& path, std::vector<std::string>& documents) {
  host::IniFile file;
  file.trim = false;
  if (!file.load(path)) return;
  // The engine trims document names, and looks texts up only in a document
  // that is not blank.
  for (const std::string& section : file.sections()) {
    const std::string name(host::trim(section));
    if (name == "Ustawienia" || host::is_empty(name)) continue;
    if (std::find(documents.begin(), documents.end(), name) == documents.end()) {
      documents.push_back(name);
    }
  }
}

}  // namespace

const std::string& row_text(const Value& row, std::size_t index) {
  static const std::string none;
  if (!row.is_array() || row.array().size() <= index || !row.array()[index].is_text()) return none;
  return row.array()[index].text();
}

bool has_language_file(std::string_view language) {
  if (!listed(language)) return false;
  host::IniFile file;
  return file.load(language_file(language)).ok();
}

void require_language_file(std::string_view language) {
  if (has_language_file(language)) return;
  const std::string name = to_terminal(host::trim(language));
  throw CommandError(kFailure, "language " + in_quotes(name) + " has no language file in " +
                                   to_terminal(engine::store_root()) +
                                   " (add it with: tlumacz languages add " + name + ")");
}

void require_listed_language(std::string_view language) {
  if (host::trim(language).empty() || listed(language)) return;
  std::string names;
  const Value languages = txtengine::getLanguages();
  for (const Value& name : languages.array()) {
    if (name.is_text()) names += (names.empty() ? "" : ", ") + to_terminal(name.text());
  }
  throw CommandError(kFailure, "language " + in_quotes(to_terminal(host::trim(language))) +
                                   " is not in the store; its languages are " + names);
}

std::vector<std::string> documents_of(std::string_view language) {
  std::vector<std::string> documents;
  add_sections(language_file(language), documents);
  add_sections(default_file(language), documents);
  add_sections(structure_file(), documents);
  return documents;
}

}  // namespace tlumacz::cli
