// Suggestions: for a phrase of a document that has no translation (none, or
// blanks only, in the language file and in the default file), the
// translations that the store holds for the same phrase, or a similar one,
// in the language's other documents: a translation memory made of the store
// itself.
//
// Phrases are the same when they are equal without the blanks (spaces, tabs,
// carriage returns, "^" among them, and line feeds) that begin them and
// without their endings (a label's trailing run of colons and spaces, with
// any blanks in it): the suggestion gets both back from the phrase it is
// made for, so that a printout keeps its indentation. Weaker matches are
// marked not exact: phrases equal only without regard to case and accents
// (host::fold_for_search: the Polish letters and the common Western ones),
// similarity 100, and similar phrases, as alike as engine/similarity.hpp
// measures them, from a least similarity on (kMinSimilarity unless asked
// otherwise; above 99, none). A source document gives the translation of its
// language file, else that of its default file; a source phrase that had
// such a beginning or ending gives its translation without the
// translation's own. Several documents giving one translation count as one
// suggestion with all of them, and with the source phrase most alike;
// suggestions are ordered exact first, then by similarity, then by the
// number of documents, most first, then in the order in which the files
// hold them. A weak match with the translation of an exact one is left out.
//
// The language's files are read through the engine's file cache (once per
// process). A whole language costs time near linear in its files: each
// translation is looked up in a hash of the untranslated phrases' folded
// forms and of the beginnings of their words (engine/similar_phrases.hpp).
// Nothing is changed or created: a language without a language file has no
// suggestions. Used from one thread at a time; the engine is created first
// if it does not exist.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "tlumacz/phrase_listing.hpp"
#include "tlumacz/suggestion.hpp"

namespace tlumacz::host {
class IniFile;
}

namespace tlumacz::engine {

// The similarity (per cent) from which the translations of similar phrases
// are offered unless asked otherwise.
constexpr int kMinSimilarity = 75;
// As a least similarity: no similar phrases, only exact suggestions and
// those equal without regard to case and accents.
constexpr int kExactOnly = 100;

// Every untranslated phrase of the document that has a suggestion, in the
// order of the phrase listing; with a blank document, those of every
// document of the language (the sections of its language file, its default
// file and the structure file, trimmed, in that order). Language and
// document are trimmed.
std::vector<PhraseSuggestions> suggestions(std::string_view language, std::string_view document,
                                           int min_similarity = kMinSimilarity);

// A phrase listing of the document that is number listed of a list of
// documents, handed on as it is made.
using ListedVisit = std::function<void(std::uint32_t listed, std::span<const ListedPhrase>)>;

// The suggestions of the listed documents of the (trimmed) language; each
// document's phrase listing, made once, is handed to visit too.
std::vector<PhraseSuggestions> suggestions(std::string_view language,
                                           const std::vector<std::string>& documents,
                                           int min_similarity, const ListedVisit& visit);

// The number of the untranslated phrases of each listed document that have a
// suggestion, as the call above finds them, without making the suggestions.
std::vector<std::uint32_t> suggested_phrases(std::string_view language,
                                             const std::vector<std::string>& documents,
                                             int min_similarity, const ListedVisit& visit);

// Each document of the language (as languageDocuments), its coverage, the
// number of its untranslated phrases that have an exact suggestion (or one
// equal without regard to case and accents; no similar phrases, whose search
// costs many loads of the files), of its translations with a fault
// (engine/checks.hpp) and of those marked to review (engine/review.hpp):
// from one phrase listing of each document and one pass over the language's
// files (engine/language_status.cpp).
std::vector<DocumentStatus> languageStatus(std::string_view language);

// The files that a phrase listing merges: the language file, the default
// file (may be null) and the structure file.
struct ListedFiles {
  const host::IniFile* language_file;
  const host::IniFile* defaults;
  const host::IniFile* structure;
};
// The phrase listing of the (trimmed) document from those files, as
// TxtEngine::listPhrases makes it once it has found them.
void list_phrases(const ListedFiles& files, std::string_view document,
                  const std::function<void(std::span<const ListedPhrase>)>& visit);

// The rows of a phrase listing counted by what a printout finds for each.
Coverage coverage_of(std::span<const ListedPhrase> rows);

// The suggestions of one phrase (stored form, untrimmed, as a key of the
// store) of the document; none when the phrase has a translation.
std::vector<Suggestion> suggestions(std::string_view language, std::string_view document,
                                    std::string_view phrase, int min_similarity = kMinSimilarity);

}  // namespace tlumacz::engine
