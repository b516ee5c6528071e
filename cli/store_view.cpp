// The checks of a language or a document that commands make before they
// read or write it, with the messages that tell the user what to do instead.
#include "cli/store_view.hpp"

#include <algorithm>
#include <optional>

#include "cli/message_language.hpp"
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
  // Trimmed and in terminal form, the same form documents_of returns, so the two can be compared.
  std::string name;
  bool known = false;
  // Looked for only when known is false, so a value here also means that the language lacks the
  // document.
  std::optional<std::string> near;
};

// The language is passed on as host text, while the document is converted with to_terminal before
// the comparison. The match is exact: a name that differs only in letter case is not known, and is
// left to near_miss.
DocumentMatch match_document(std::string_view language, std::string_view document) {
  const std::vector<std::string> documents = documents_of(language);
  DocumentMatch match;
  match.name = to_terminal(host::trim(document));
  match.known = std::find(documents.begin(), documents.end(), match.name) != documents.end();
  if (!match.known) match.near = near_miss(match.name, documents);
  return match;
}

// Reads match.near without a test, so a caller must first have seen that it holds a name.
std::string near_document_message(std::string_view language, const DocumentMatch& match) {
  return fill(tr("language {1} has no document {2}"),
              {in_quotes(to_terminal(host::trim(language))), in_quotes(match.name)}) +
         fill(tr("; did you mean {1}?"), {*match.near});
}

}  // namespace

// The names come back in terminal form, for messages and near_miss; a caller that hands one to the
// library again converts it with to_host first. Entries that are not text are skipped.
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

// Returns only when the file exists. Otherwise it throws with one piece of advice, never both: a
// near listed language if there is one, else the command that adds the language.
void require_language_file(std::string_view language) {
  if (store::hasLanguageFile(language)) return;
  const std::string name = to_terminal(host::trim(language));
  const std::string missing =
      fill(tr("language {1} has no language file in {2}"), {in_quotes(name), shown_path(store::storeRoot())});
  if (const std::optional<std::string> near = near_miss(name, listed_languages())) {
    throw CommandError(kFailure, missing + fill(tr("; did you mean {1}?"), {*near}));
  }
  throw CommandError(kFailure, missing + fill(tr(" (add it with: tlumacz languages add {1})"), {name}));
}

void require_listed_language(std::string_view language) {
  // A blank name passes without a look at the list. A listed language passes even when it has no
  // file, which require_language_file would refuse.
  if (host::trim(language).empty() || store::listsLanguage(language)) return;
  const std::string name = to_terminal(host::trim(language));
  const std::vector<std::string> names = listed_languages();
  throw CommandError(kFailure, fill(tr("language {1} is not in the store; its languages are {2}"),
                                    {in_quotes(name), joined(names)}) +
                                   did_you_mean(name, names));
}

// With a near name the message offers just that one; the whole list of documents appears only when
// nothing is near.
void require_document(std::string_view language, std::string_view document) {
  const DocumentMatch match = match_document(language, document);
  if (match.known) return;
  if (match.near) throw CommandError(kFailure, near_document_message(language, match));
  const std::vector<std::string> documents = documents_of(language);
  throw CommandError(kFailure, fill(tr("language {1} has no document {2}"),
                                    {in_quotes(to_terminal(host::trim(language))), in_quotes(match.name)}) +
                                   (documents.empty() ? std::string(tr("; it has none"))
                                                      : fill(tr("; its documents are {1}"), {joined(documents)})));
}

// Unlike require_document, this lets an unknown document through when no known name is near it, so
// run_set can start a new one. With allow_new the documents are not even read.
void refuse_near_document(std::string_view language, std::string_view document, bool allow_new) {
  if (allow_new) return;
  const DocumentMatch match = match_document(language, document);
  if (match.near) {
    throw CommandError(kFailure, near_document_message(language, match) + tr(" (--new makes a new document)"));
  }
}

// Only reports; the caller goes on with the document as named.
void warn_near_document(std::string_view language, std::string_view document) {
  const DocumentMatch match = match_document(language, document);
  if (match.near) report(tr("warning: ") + near_document_message(language, match));
}

// A named language must have a file, or this throws before any visit; without a name, listed
// languages that lack a file are passed over silently.
void for_each_language_to_show(const std::optional<std::string>& language,
                               const std::function<void(const std::string&)>& visit) {
  if (language) {
    std::string name = language_argument(*language);
    require_language_file(name);
    return visit(name);
  }
  const Value listed = TXTLANGUAGES();
  for (const Value& name : listed.array()) {
    if (name.is_text() && store::hasLanguageFile(name.text())) visit(name.text());
  }
}

// Empty when no language is named and none listed has a file.
std::vector<std::string> languages_to_show(const std::optional<std::string>& language) {
  std::vector<std::string> languages;
  for_each_language_to_show(language, [&](const std::string& name) { languages.push_back(name); });
  return languages;
}

}  // namespace tlumacz::cli
