// The store's files as the engine holds them: the language file, the default
// file and the structure file of its file cache, so that a command reads each
// file once, however often it asks.
#include "cli/store_view.hpp"

#include <algorithm>

#include "cli/options.hpp"
#include "cli/terminal.hpp"
#include "engine/store_paths.hpp"
#include "engine/txt_engine.hpp"
#include "host/charset.hpp"
#include "host/environment.hpp"
#include "tlumacz/tlumacz.hpp"

namespace tlumacz::cli {
namespace {

bool listed(std::string_view language) {
  const std::string wanted = host::fold_case(host::trim(language));
  const Value languages = txtengine::getLanguages();
  return std::any_of(languages.array().begin(), languages.array().end(), [&](const Value& name) {
    return name.is_text() && host::fold_case(host::trim(name.text())) == wanted;
  });
}

}  // namespace

std::vector<std::string> documents_of(std::string_view language) {
  std::vector<std::string> documents;
  engine::TxtEngine& engine = engine::TXTENGINE();
  for (const host::IniFile* file : {engine.translationFile(language), engine.defaultFile(language),
                                    &engine.structureFile()}) {
    if (!file) continue;
    // The engine trims document names, and looks texts up only in a document
    // that is not blank.
    for (const std::string& section : file->sections()) {
      const std::string name(host::trim(section));
      if (name == "Ustawienia" || host::is_empty(name)) continue;
      if (std::find(documents.begin(), documents.end(), name) == documents.end()) {
        documents.push_back(name);
      }
    }
  }
  return documents;
}

bool has_language_file(std::string_view language) {
  return listed(language) && engine::TXTENGINE().translationFile(language);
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

}  // namespace tlumacz::cli
