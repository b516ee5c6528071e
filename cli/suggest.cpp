// The suggest command: the library's suggestions listed as text or JSON, or
// the exact ones stored in one batch.
#include "cli/suggest.hpp"

#include <vector>

#include "cli/check.hpp"
#include "cli/json_output.hpp"
#include "cli/message_language.hpp"
#include "cli/options.hpp"
#include "cli/store_checks.hpp"
#include "cli/store_view.hpp"
#include "cli/terminal.hpp"
#include "tlumacz/tlumacz.hpp"

namespace tlumacz::cli {
namespace {

std::vector<PhraseSuggestions> suggestions_of(const SuggestOptions& options,
                                              const std::string& language) {
  const std::string document = options.document ? to_host(*options.document, "--document") : "";
  return txtengine::suggestions(language, document, {}, options.min_similarity);
}

// "exact", "similar" (a phrase equal without regard to case and accents), or
// how alike the phrase it comes from is: 'similar (75% of "Kwota brutto")'.
std::string kind(const Suggestion& suggestion) {
  // Exact is tested before the percentage, so an exact match is called that whatever similarity it
  // carries. Only a value other than 100 shows the source phrase.
  if (suggestion.exact) return "exact";
  if (suggestion.similarity == 100) return "similar";
  return "similar (" + std::to_string(suggestion.similarity) + "% of " +
         in_quotes(tab_field(suggestion.source)) + ")";
}

std::string text_lines(const std::vector<PhraseSuggestions>& found) {
  std::string out;
  for (const PhraseSuggestions& phrase : found) {
    for (const Suggestion& suggestion : phrase.suggestions) {
      out += tab_field(phrase.document) + "\t" + tab_field(phrase.phrase) + "\t" +
             tab_field(suggestion.translation) + "\t" + kind(suggestion);
      // The source documents come last because their number varies: the four columns before them
      // keep their places, and a suggestion from two documents makes a line of six fields.
      for (const std::string& document : suggestion.documents) out += "\t" + tab_field(document);
      out += "\n";
    }
  }
  return out;
}

// Texts go through to_terminal and not tab_field, since the JSON library does its own escaping
// when it writes a string.
nlohmann::ordered_json json_of(const std::vector<PhraseSuggestions>& found) {
  nlohmann::ordered_json json = nlohmann::ordered_json::array();
  for (const PhraseSuggestions& phrase : found) {
    nlohmann::ordered_json offered = nlohmann::ordered_json::array();
    for (const Suggestion& suggestion : phrase.suggestions) {
      nlohmann::ordered_json documents = nlohmann::ordered_json::array();
      for (const std::string& document : suggestion.documents) {
        documents.push_back(to_terminal(document));
      }
      offered.push_back({{"translation", to_terminal(suggestion.translation)},
                         {"documents", std::move(documents)},
                         {"exact", suggestion.exact},
                         {"similarity", suggestion.similarity},
                         {"source", to_terminal(suggestion.source)}});
    }
    json.push_back({{"phrase", to_terminal(phrase.phrase)},
                    {"document", to_terminal(phrase.document)},
                    {"suggestions", std::move(offered)}});
  }
  return json;
}

// The exact suggestions of a phrase, when they disagree.
std::vector<const Suggestion*> disagreeing(const PhraseSuggestions& phrase) {
  // The entries are counted, their translations not compared, so two exact suggestions are a
  // disagreement by themselves. The pointers lead into phrase.suggestions and hold only while
  // phrase lives unchanged.
  std::vector<const Suggestion*> exact;
  for (const Suggestion& suggestion : phrase.suggestions) {
    if (suggestion.exact) exact.push_back(&suggestion);
  }
  // One exact suggestion cannot disagree with anything, so the list is emptied and to_apply can
  // take an empty result to mean no conflict.
  if (exact.size() < 2) exact.clear();
  return exact;
}

// 'Razem (Total ×2, Sum, Grand total)': the phrase, then each of its
// translations with the number of documents that give it when more than one.
std::string conflict(const PhraseSuggestions& phrase, const std::vector<const Suggestion*>& exact) {
  std::string text = to_terminal(phrase.phrase) + " (";
  for (std::size_t i = 0; i < exact.size(); ++i) {
    if (i > 0) text += ", ";
    text += to_terminal(exact[i]->translation);
    if (exact[i]->documents.size() > 1) text += " \u00D7" + std::to_string(exact[i]->documents.size());
  }
  return text + ")";
}

// A conflicting phrase enters conflicts in either mode, and changes too with take_most_used. Three
// phrases with one exact suggestion, one with similar ones only and one in conflict give 3
// changes, not_exact 1 and 1 conflict; with take_most_used there are 4 changes.
struct Applied {
  std::vector<TranslationChange> changes;
  int not_exact = 0;
  std::vector<std::string> conflicts;
};

// The first suggestion of each phrase, when it is exact; a phrase whose
// exact ones disagree only with take_most_used.
Applied to_apply(const SuggestOptions& options, const std::vector<PhraseSuggestions>& found) {
  Applied applied;
  for (const PhraseSuggestions& phrase : found) {
    // Only the front entry decides, so the result, and with it which translation counts as the
    // most used, rests on the order in which the library lists suggestions. front() needs a phrase
    // with at least one suggestion.
    const Suggestion& first = phrase.suggestions.front();
    if (!first.exact) {
      ++applied.not_exact;
      continue;
    }
    if (const std::vector<const Suggestion*> exact = disagreeing(phrase); !exact.empty()) {
      // Recorded before the option is looked at, since report_conflicts names the conflict in both
      // cases.
      applied.conflicts.push_back(conflict(phrase, exact));
      if (!options.take_most_used) continue;
    }
    applied.changes.push_back({phrase.document, phrase.phrase, first.translation});
  }
  return applied;
}

void report_conflicts(const SuggestOptions& options, const std::vector<std::string>& conflicts) {
  if (conflicts.empty()) return;
  std::string list;
  for (const std::string& text : conflicts) list += (list.empty() ? "" : ", ") + text;
  report(fill(options.take_most_used
                  ? tr("suggest: {1} conflicting: {2}; the most used translation of each was taken")
                  : tr("suggest: {1} conflicting: {2}; left out (--take-most-used takes the most used)"),
              {std::to_string(conflicts.size()), list}));
}

void apply(const SuggestOptions& options, const std::string& language,
           const std::vector<PhraseSuggestions>& found) {
  const Applied applied = to_apply(options, found);
  const std::vector<TranslationChange>& changes = applied.changes;
  // This comes before any output or write, so a refusal under strict leaves both standard output
  // and the store untouched.
  refuse_faults("suggest", language, changes, options.strict);
  if (options.dry_run) {
    std::string lines;
    for (const TranslationChange& change : changes) {
      // Two tabs in a row keep the field of the old translation, so each line has five fields. The
      // translation can be dereferenced because to_apply fills it in every change.
      lines += "set\t" + tab_field(change.document) + "\t" + tab_field(change.phrase) + "\t\t" +
               tab_field(*change.translation) + "\n";
    }
    write_out(lines);
    finish_output();
  } else if (!txtengine::updateTranslations(language, changes)) {
    // The throw skips the marking, the warnings and the summary below, which would otherwise speak
    // of translations that are not in the store.
    throw CommandError(kFailure, tr("no suggestion was applied"));
  } else {
    mark_for_review("suggest", language, changes);
  }
  warn_of_faults("suggest", language, changes);
  report_conflicts(options, applied.conflicts);
  std::string summary =
      fill(options.dry_run ? tr("suggest into {1}, dry run (nothing written): ") : tr("suggest into {1}: "),
           {to_terminal(host::trim(language))}) +
      fill(tr("{1} set, {2} skipped as not exact"),
           {std::to_string(changes.size()), std::to_string(applied.not_exact)});
  // With take_most_used the conflicting phrases are already counted as set, so naming them as
  // skipped would count them twice.
  if (!applied.conflicts.empty() && !options.take_most_used) {
    summary += fill(tr(", {1} skipped as conflicting"), {std::to_string(applied.conflicts.size())});
  }
  report(summary);
}

}  // namespace

// The names are checked before the library is asked, so a mistyped one ends in an error and not in
// an empty listing. apply is tested before json: with both set, the suggestions go to the batch
// and no JSON is written.
void run_suggest(const SuggestOptions& options) {
  const std::string language = language_argument(options.language);
  require_language_file(language);
  if (options.apply && !options.dry_run) check_before_writing();
  if (options.document) require_document(language, to_host(*options.document, "--document"));
  const std::vector<PhraseSuggestions> found = suggestions_of(options, language);
  if (options.apply) {
    apply(options, language, found);
  } else if (options.json) {
    write_json(json_of(found));
  } else {
    write_out(text_lines(found));
  }
}

}  // namespace tlumacz::cli
