// The checks of a language or a document that commands make before they
// read or write it, with the messages that tell the user what to do instead.
#include "cli/store_view.hpp"

#include <algorithm>
#include <optional>

#include "cli/near_miss.hpp"
#include "cli/options.hpp"
#include "cli/terminal.hpp"
#include "host/value.hpp"
#include "tlumacz/store.hpp"
#include "tlumacz/tlumacz.hpp"

namespace tlumacz::cli {
namespace {

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

// The document as the user named it, and the known one near it, if any.
struct DocumentMatch {
  std::string name;
  bool known = false;
  std::optional<std::string> near;
};

DocumentMatch match_document(std::string_view language, std::string_view document) {
  const std::vector<std::string> documents = documents_of(language);
  DocumentMatch match;
  match.name = to_terminal(host::trim(document));
  match.known = std::find(documents.begin(), documents.end(), match.name) != documents.end();
  if (!match.known) match.near = near_miss(match.name, documents);
  return match;
}

std::string near_document_message(std::string_view language, const DocumentMatch& match) {
  return "language " + in_quotes(to_terminal(host::trim(language))) + " has no document " +
         in_quotes(match.name) + "; did you mean " + *match.near + "?";
}

}  // namespace

std::vector<std::string> listed_languages() {
  std::vector<std::string> names;
  const Value languages = txtengine::getLanguages();
  for (const Value& name : languages.array()) {
    if (name.is_text()) names.push_back(to_terminal(name.text()));
  }
  return names;
}

std::vector<std::string> documents_of(std::string_view language) {
  std::vector<std::string> names;
  for (const std::string& name : store::languageDocuments(language)) names.push_back(to_terminal(name));
  return names;
}

void require_language_file(std::string_view language) {
  if (store::hasLanguageFile(language)) return;
  const std::string name = to_terminal(host::trim(language));
  const std::string missing = "language " + in_quotes(name) + " has no language file in " +
                              to_terminal(store::storeRoot());
  if (const std::optional<std::string> near = near_miss(name, listed_languages())) {
    throw CommandError(kFailure, missing + "; did you mean " + *near + "?");
  }
  throw CommandError(kFailure, missing + " (add it with: tlumacz languages add " + name + ")");
}

void require_listed_language(std::string_view language) {
  if (host::trim(language).empty() || store::listsLanguage(language)) return;
  const std::string name = to_terminal(host::trim(language));
  const std::vector<std::string> names = listed_languages();
  throw CommandError(kFailure, "language " + in_quotes(name) + " is not in the store; its languages are " +
                                   joined(names) + did_you_mean(name, names));
}

void require_document(std::string_view language, std::string_view document) {
  const DocumentMatch match = match_document(language, document);
  if (match.known) return;
  if (match.near) throw CommandError(kFailure, near_document_message(language, match));
  const std::vector<std::string> documents = documents_of(language);
  throw CommandError(kFailure, "language " + in_quotes(to_terminal(host::trim(language))) +
                                   " has no document " + in_quotes(match.name) +
                                   (documents.empty() ? "; it has none"
                                                      : "; its documents are " + joined(documents)));
}

void refuse_near_document(std::string_view language, std::string_view document, bool allow_new) {
  if (allow_new) return;
  const DocumentMatch match = match_document(language, document);
  if (match.near) {
    throw CommandError(kFailure, near_document_message(language, match) +
                                     " (--new makes a new document)");
  }
}

void warn_near_document(std::string_view language, std::string_view document) {
  const DocumentMatch match = match_document(language, document);
  if (match.near) report("warning: " + near_document_message(language, match));
}

}  // namespace tlumacz::cli
