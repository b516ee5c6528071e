// The suggest command: the library's suggestions listed as text or JSON, or
// the exact ones stored in one batch.
#include "cli/suggest.hpp"

#include <vector>

#include "cli/check.hpp"
#include "cli/json_output.hpp"
#include "cli/options.hpp"
#include "cli/store_view.hpp"
#include "cli/terminal.hpp"
#include "tlumacz/tlumacz.hpp"

namespace tlumacz::cli {
namespace {

std::vector<PhraseSuggestions> suggestions_of(const SuggestOptions& options,
                                              const std::string& language) {
  const std::string document = options.document ? to_host(*options.document, "--document") : "";
  return txtengine::suggestions(language, document);
}

std::string text_lines(const std::vector<PhraseSuggestions>& found) {
  std::string out;
  for (const PhraseSuggestions& phrase : found) {
    for (const Suggestion& suggestion : phrase.suggestions) {
      out += tab_field(phrase.document) + "\t" + tab_field(phrase.phrase) + "\t" +
             tab_field(suggestion.translation) + "\t" + (suggestion.exact ? "exact" : "similar");
      for (const std::string& document : suggestion.documents) out += "\t" + tab_field(document);
      out += "\n";
    }
  }
  return out;
}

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
                         {"exact", suggestion.exact}});
    }
    json.push_back({{"phrase", to_terminal(phrase.phrase)},
                    {"document", to_terminal(phrase.document)},
                    {"suggestions", std::move(offered)}});
  }
  return json;
}

void apply(const SuggestOptions& options, const std::string& language,
           const std::vector<PhraseSuggestions>& found) {
  std::vector<TranslationChange> changes;
  int not_exact = 0;
  for (const PhraseSuggestions& phrase : found) {
    const Suggestion& first = phrase.suggestions.front();
    if (!first.exact) {
      ++not_exact;
      continue;
    }
    changes.push_back({phrase.document, phrase.phrase, first.translation});
  }
  refuse_faults("suggest", language, changes, options.strict);
  if (options.dry_run) {
    std::string lines;
    for (const TranslationChange& change : changes) {
      lines += "set\t" + tab_field(change.document) + "\t" + tab_field(change.phrase) + "\t\t" +
               tab_field(*change.translation) + "\n";
    }
    write_out(lines);
    finish_output();
  } else if (!txtengine::updateTranslations(language, changes)) {
    throw CommandError(kFailure, "no suggestion was applied");
  }
  warn_of_faults("suggest", language, changes);
  report("suggest into " + to_terminal(host::trim(language)) +
         (options.dry_run ? ", dry run (nothing written)" : "") + ": " +
         std::to_string(changes.size()) + " set, " + std::to_string(not_exact) +
         " skipped as not exact");
}

}  // namespace

void run_suggest(const SuggestOptions& options) {
  const std::string language = language_argument(options.language);
  require_language_file(language);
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
