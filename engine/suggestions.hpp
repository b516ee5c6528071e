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

#include <string_view>
#include <vector>

#include "tlumacz/value.hpp"

namespace tlumacz::engine {

// The similarity (per cent) from which the translations of similar phrases
// are offered unless asked otherwise.
constexpr int kMinSimilarity = 75;

// Every untranslated phrase of the document that has a suggestion, in the
// order of the phrase listing; with a blank document, those of every
// document of the language (the sections of its language file, its default
// file and the structure file, trimmed, in that order). Language and
// document are trimmed.
std::vector<PhraseSuggestions> suggestions(std::string_view language, std::string_view document,
                                           int min_similarity = kMinSimilarity);

// The suggestions of one phrase (stored form, untrimmed, as a key of the
// store) of the document; none when the phrase has a translation.
std::vector<Suggestion> suggestions(std::string_view language, std::string_view document,
                                    std::string_view phrase, int min_similarity = kMinSimilarity);

}  // namespace tlumacz::engine
