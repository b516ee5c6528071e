// The store's files as the store lays them out: under KatalogOsnowy +
// "/Tlumaczenie", the language file root\L.ini, the default file
// root\Bazowe\L.ini and the structure file root\Struktura.ini.
#include "cli/store_view.hpp"

#include <algorithm>

#include "cli/options.hpp"
#include "cli/terminal.hpp"
#include "host/charset.hpp"
#include "host/environment.hpp"
#include "host/ini_file.hpp"
#include "tlumacz/tlumacz.hpp"

namespace tlumacz::cli {
namespace {

std::string store_root() { return host::public_text("KatalogOsnowy") + "/Tlumaczenie"; }

std::string language_file(std::string_view language) {
  return store_root() + "\\" + std::string(trim_spaces(language)) + ".ini";
}

std::string default_file(std::string_view language) {
  return store_root() + "\\Bazowe\\" + std::string(trim_spaces(language)) + ".ini";
}

std::string structure_file() { return store_root() + "\\Struktura.ini"; }

bool listed(std::string_view language) {
  const std::string wanted = host::fold_case(trim_spaces(language));
  const Value languages = txtengine::getLanguages();
  return std::any_of(languages.array().begin(), languages.array().end(), [&](const Value& name) {
    return name.is_text() && host::fold_case(trim_spaces(name.text())) == wanted;
  });
}

void add_sections(const std::string& path, std::vector<std::string>& documents) {
  host::IniFile file;
  file.trim = false;
  if (!file.load(path)) return;
  // The engine trims document names, and looks texts up only in a document
  // that is not blank.
  for (const std::string& section : file.sections()) {
    const std::string name(trim_spaces(section));
    if (name == "Ustawienia" || is_blank(name)) continue;
    if (std::find(documents.begin(), documents.end(), name) == documents.end()) {
      documents.push_back(name);
    }
  }
}

}  // namespace

bool has_language_file(std::string_view language) {
  if (!listed(language)) return false;
  host::IniFile file;
  return file.load(language_file(language)).ok();
}

void require_language_file(std::string_view language) {
  if (has_language_file(language)) return;
  const std::string name = to_terminal(trim_spaces(language));
  throw CommandError(kFailure, "language " + in_quotes(name) + " has no language file in " +
                                   to_terminal(store_root()) +
                                   " (add it with: tlumacz languages add " + name + ")");
}

void require_listed_language(std::string_view language) {
  if (trim_spaces(language).empty() || listed(language)) return;
  std::string names;
  const Value languages = txtengine::getLanguages();
  for (const Value& name : languages.array()) {
    if (name.is_text()) names += (names.empty() ? "" : ", ") + to_terminal(name.text());
  }
  throw CommandError(kFailure, "language " + in_quotes(to_terminal(trim_spaces(language))) +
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
