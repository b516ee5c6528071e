// Export of a language's phrase listings to a PO file.
#include <filesystem>
#include <set>
#include <unordered_map>
#include <vector>

#include "cli/options.hpp"
#include "cli/message_language.hpp"
#include "cli/phrase_rows.hpp"
#include "cli/po/commands.hpp"
#include "cli/po/file.hpp"
#include "cli/po/text.hpp"
#include "cli/store_checks.hpp"
#include "cli/store_view.hpp"
#include "cli/terminal.hpp"
#include "tlumacz/store.hpp"
#include "tlumacz/tlumacz.hpp"

namespace tlumacz::cli {
namespace {

po_message_t header_entry(std::string_view language_utf8) {
  po_message_t header = po_message_create();
  po_message_set_msgid(header, "");
  po_message_set_msgstr(header, po_header(language_utf8).c_str());
  return header;
}

// A translation of blanks only is none for the host, so the entry is left
// untranslated. A translation that gettext would refuse for its line feeds
// is left out of msgstr and shown in a comment: import skips the entry, and
// the store keeps the translation.
// The first suggestion of each phrase of the document that has one, by
// phrase; none unless asked for.
using FirstSuggestions = std::unordered_map<std::string, Suggestion>;
FirstSuggestions first_suggestions(bool wanted, const std::string& language,
                                   const std::string& document) {
  FirstSuggestions first;
  if (!wanted) return first;
  for (PhraseSuggestions& phrase : txtengine::suggestions(language, document)) {
    first.emplace(std::move(phrase.phrase), std::move(phrase.suggestions.front()));
  }
  return first;
}

// An untranslated entry gets the suggestion as a guess, as msgmerge marks its
// own: fuzzy, for a translator to review.
void suggest(po_message_t entry, std::string& comments, const std::string& msgid,
             const Suggestion& suggestion) {
  const std::string msgstr = po_text(suggestion.translation);
  if (line_feeds_differ(msgid, msgstr)) return;
  comments += suggestion_comment(suggestion.documents, suggestion.exact);
  po_message_set_msgstr(entry, msgstr.c_str());
  po_message_set_fuzzy(entry, 1);
}

// The phrases of the document whose translations are marked to review.
using ToReview = std::set<std::string, std::less<>>;
ToReview to_review(const std::vector<TranslationChange>& marks, const std::string& document) {
  ToReview phrases;
  for (const TranslationChange& mark : marks) {
    if (mark.document == host::trim(document)) phrases.insert(mark.phrase);
  }
  return phrases;
}

po_message_t phrase_entry(const std::string& document_utf8, const PhraseRow& row,
                          const FirstSuggestions& suggestions, const ToReview& review) {
  const std::string msgid = po_text(row.phrase);
  std::string msgstr = host::is_empty(row.translation) ? "" : po_text(row.translation);
  std::string comments;
  if (!row.structure_only && !host::is_empty(row.default_translation)) {
    comments = default_translation_comment(row.default_translation);
  }
  if (line_feeds_differ(msgid, msgstr)) {
    comments += left_out_translation_comment(row.translation);
    msgstr.clear();
  }
  po_message_t entry = po_message_create();
  po_message_set_msgctxt(entry, document_utf8.c_str());
  po_message_set_msgid(entry, msgid.c_str());
  po_message_set_msgstr(entry, msgstr.c_str());
  if (msgstr.empty()) {
    if (auto it = suggestions.find(row.phrase); it != suggestions.end()) {
      suggest(entry, comments, msgid, it->second);
    }
  } else if (review.contains(row.phrase)) {
    po_message_set_fuzzy(entry, 1);  // set by a tool, for a translator to review
  }
  po_message_set_extracted_comments(entry, comments.c_str());
  return entry;
}

std::vector<std::string> documents_to_export(const ExportOptions& options,
                                             const std::string& language) {
  if (options.document) return {to_host(*options.document, "--document")};
  return store::languageDocuments(language);
}

// A file in the store's folder (or below it) would be replaced outside the
// store lock, or become a file of the store: -o may not name one, directly
// or through a link.
void refuse_store_file(const std::string& output) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path store = fs::weakly_canonical(shown_path(store::storeRoot()), error);
  if (error) return;
  const fs::path target = fs::weakly_canonical(fs::absolute(output, error), error);
  if (error) return;
  for (fs::path folder = target.parent_path(); !folder.empty(); folder = folder.parent_path()) {
    if (fs::equivalent(folder, store, error)) {
      throw CommandError(kFailure, fill(tr("-o: {1} is in the translation store {2}; write the PO file "
                                           "elsewhere"),
                                        {in_quotes(output), store.string()}));
    }
    if (folder == folder.parent_path()) break;
  }
}

}  // namespace

void run_export(const ExportOptions& options) {
  const std::string language = language_argument(options.language);
  const std::vector<std::string> documents = documents_to_export(options, language);
  require_language_file(language);
  refuse_foreign_charset();
  if (options.document) require_document(language, documents.front());
  if (options.output != "-") refuse_store_file(options.output);

  PoFile file;
  {
    PoMessages messages(file, nullptr);
    messages.insert(header_entry(to_terminal(host::trim(language))));
    const std::vector<TranslationChange> marks = store::reviewMarks(language);
    for (const std::string& document : documents) {
      const std::string document_utf8 = to_terminal(host::trim(document));
      const FirstSuggestions suggestions = first_suggestions(options.suggest, language, document);
      const ToReview review = to_review(marks, document);
      for (const PhraseRow& row : phrase_rows(language, document)) {
        messages.insert(phrase_entry(document_utf8, row, suggestions, review));
      }
    }
  }
  const std::string bytes = file.bytes();
  if (options.output == "-") {
    write_out(bytes);
  } else {
    write_file(options.output, bytes);
  }
}

}  // namespace tlumacz::cli
