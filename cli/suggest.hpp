// Suggestions from what the store already holds: for each phrase of a
// language without a translation, the translations of the same phrase in the
// language's other documents, listed or stored.
#pragma once

#include <optional>
#include <string>

namespace tlumacz::cli {

// Texts of the command line are UTF-8.
struct SuggestOptions {
  std::string language;
  std::optional<std::string> document;  // none: every document of the language
  bool json = false;
  bool apply = false;    // store the first exact suggestion of each phrase
  bool dry_run = false;  // with apply: print the changes, write nothing
  bool strict = false;   // with apply: refuse the batch when a translation has a fault
  bool take_most_used = false;  // with apply: store a phrase whose exact suggestions disagree
  int min_similarity = 75;      // the least similarity (per cent) of a similar phrase offered
};

// Lists every untranslated phrase with a suggestion (see
// tlumacz::txtengine::suggestions, similar phrases from min_similarity on):
// one line per suggestion, tab-separated and escaped as in the phrase
// listing: document, phrase, translation, its kind ("exact"; "similar" for
// a phrase equal without regard to case and accents; 'similar (75% of
// "Kwota brutto")' for a similar phrase), then each source document; or,
// with json, an array of {phrase, document, suggestions: [{translation,
// documents, exact, similarity, source}]}.
//
// With apply, the first suggestion of each phrase, when it is exact, is
// stored in one all-or-nothing batch (the engine's updateTranslations);
// phrases with similar suggestions only are left alone, and so are phrases
// whose exact suggestions disagree, unless take_most_used: they are named on
// standard error ("2 conflicting: Razem (Total ×2, Sum), ..."). A summary
// goes to standard error as import writes one; with dry_run the changes go
// to standard output as import's dry run prints them (the old translation
// empty) and nothing is written. A failed save is a CommandError(kFailure),
// the store unchanged. The faults of the translations stored (tlumacz check)
// go to standard error as warnings; with strict, a fault is a
// CommandError(kFailure) and nothing is stored. The language must have a
// language file.
void run_suggest(const SuggestOptions& options);

}  // namespace tlumacz::cli
