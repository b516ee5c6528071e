// Faults of the store's translations, found by the library's checks, listed
// and counted; the command's messages about them are made here.
#include "cli/check.hpp"

#include <vector>

#include "cli/json_output.hpp"
#include "cli/message_language.hpp"
#include "cli/options.hpp"
#include "cli/phrase_rows.hpp"
#include "cli/store_view.hpp"
#include "cli/terminal.hpp"
#include "host/value.hpp"
#include "tlumacz/checks.hpp"
#include "tlumacz/store.hpp"

namespace tlumacz::cli {
namespace {

// A fault of one translation of the store (host texts).
struct FoundFault {
  std::string language;
  std::string document;
  std::string phrase;
  std::string translation;
  checks::Fault fault;
};

// Calls found with each row of the document whose translation has a fault,
// and its faults.
template <typename Found>
void each_faulty_row(const std::string& language, const std::string& document,
                     const checks::CheckSettings& settings, Found found) {
  // Rows without a fault are passed over, so found is never called with an empty list.
  for (const PhraseRow& row : phrase_rows(language, document)) {
    std::vector<checks::Fault> faults =
        checks::checkTranslation(row.phrase, row.translation, settings);
    // The list is handed over by move, so found owns it and may move the faults out of it.
    if (!faults.empty()) found(row, std::move(faults));
  }
}

// Goes through languages, then documents, then rows, and flattens the result to one entry per
// fault: a translation with two faults gives two entries that differ only in the fault.
std::vector<FoundFault> faults_of(const CheckOptions& options) {
  std::vector<FoundFault> faults;
  for (const std::string& language : languages_to_show(options.language)) {
    // The settings belong to the language, so they are read once here and serve all its documents.
    const checks::CheckSettings settings = checks::checkSettings(language);
    std::vector<std::string> documents;
    if (options.document) {
      // A document named on the command line is converted and trimmed, then looked up under each
      // language shown; whether the language lists it is not asked here.
      documents.push_back(std::string(host::trim(to_host(*options.document, "--document"))));
    } else {
      documents = store::languageDocuments(language);
    }
    for (const std::string& document : documents) {
      each_faulty_row(language, document, settings,
                      [&](const PhraseRow& row, std::vector<checks::Fault> found) {
                        for (checks::Fault& fault : found) {
                          // The texts are copied because the row's other faults need them too;
                          // only the fault itself can be moved.
                          faults.push_back({language, document, row.phrase, row.translation,
                                            std::move(fault)});
                        }
                      });
    }
  }
  return faults;
}

// One line per fault with five tab-separated columns. Each value goes through tab_field before it
// is joined, as the tabs between columns and the newline at the end are the only structure a
// reader has. No faults give an empty string.
std::string text_lines(const std::vector<FoundFault>& faults) {
  std::string out;
  for (const FoundFault& f : faults) {
    out += tab_field(f.language) + "\t" + tab_field(f.document) + "\t" + tab_field(f.phrase) +
           "\t" + tab_field(f.translation) + "\t" + tab_field(fault_name(f.fault)) + "\n";
  }
  return out;
}

// Unlike the text lines, which carry one name in the language of the messages, each object has the
// check's id and both names, so the output does not change with that language. No faults give an
// empty array.
nlohmann::ordered_json json_of(const std::vector<FoundFault>& faults) {
  nlohmann::ordered_json json = nlohmann::ordered_json::array();
  for (const FoundFault& f : faults) {
    json.push_back({{"language", to_terminal(f.language)},
                    {"document", to_terminal(f.document)},
                    {"phrase", to_terminal(f.phrase)},
                    {"translation", to_terminal(f.translation)},
                    {"check", std::string(checks::checkId(f.fault.check))},
                    {"name", to_terminal(f.fault.english)},
                    {"name_polish", to_terminal(f.fault.name)}});
  }
  return json;
}

// Does nothing unless the option was given. The settings are read, changed in one field and saved
// whole, so the language's other settings keep their values.
void keep_equal_to_phrase(const CheckOptions& options) {
  if (!options.equal_to_phrase) return;
  if (!options.language) {
    throw CommandError(kUsage, tr("--equal-to-phrase needs --language: it is kept per language"));
  }
  const std::string language = language_argument(*options.language);
  require_language_file(language);
  checks::CheckSettings settings = checks::checkSettings(language);
  // Only the exact text "on" turns the setting on; any other value turns it off.
  settings.equal_to_phrase = *options.equal_to_phrase == "on";
  if (!checks::setCheckSettings(language, settings)) {
    throw CommandError(kFailure, fill(tr("the check settings of {1} could not be saved"),
                                      {in_quotes(to_terminal(host::trim(language)))}));
  }
}

// One line that names a fault of a translation being written.
std::string fault_line(std::string_view command, const TranslationChange& change,
                       const checks::Fault& fault) {
  // The change must hold a translation, since it is dereferenced here; each_fault_of_changes
  // passes on only such changes.
  return fill(tr("{1}: warning: {2}: {3} -> {4}: {5}"),
              {command, to_terminal(host::trim(change.document)), in_quotes(tab_field(change.phrase)),
               in_quotes(tab_field(*change.translation)), tab_field(fault_name(fault))});
}

// Calls found for each fault of the translations that the changes set.
template <typename Found>
void each_fault_of_changes(std::string_view language, std::span<const TranslationChange> changes,
                           Found found) {
  const checks::CheckSettings settings = checks::checkSettings(language);
  for (const TranslationChange& change : changes) {
    // A change that sets no translation has nothing to check.
    if (!change.translation) continue;
    for (const checks::Fault& fault :
         checks::checkTranslation(change.phrase, *change.translation, settings)) {
      found(change, fault);
    }
  }
}

}  // namespace

// The result refers into the fault passed in, so it must not outlive that fault.
const std::string& fault_name(const checks::Fault& fault) {
  return messages_in_polish() ? fault.name : fault.english;
}

// The setting is saved before the search, so this same run already checks with the new value, and
// it stays saved even when faults are found. Finding faults is reported as kFailure after the full
// list has been written, which lets a script test the exit status alone.
int run_check(const CheckOptions& options) {
  keep_equal_to_phrase(options);
  const std::vector<FoundFault> faults = faults_of(options);
  if (options.json) {
    write_json(json_of(faults));
  } else {
    write_out(text_lines(faults));
  }
  return faults.empty() ? kSuccess : kFailure;
}

// Has to be called before the translations are written, as its message says that nothing was. It
// gathers every fault before throwing, so one run shows them all.
void refuse_faults(std::string_view command, std::string_view language,
                   std::span<const TranslationChange> changes, bool strict) {
  if (!strict) return;
  std::string lines;
  int count = 0;
  each_fault_of_changes(language, changes, [&](const TranslationChange& change,
                                               const checks::Fault& fault) {
    // Each fault starts its own line below the headline: two faults make a message of three lines.
    lines += "\n  " + fault_line(command, change, fault);
    ++count;
  });
  if (count == 0) return;
  // The count picks the singular or plural form and also fills {2}. The fault lines are added
  // after fill has run, so a "{1}" inside a translation is not taken for a placeholder of the
  // headline.
  throw CommandError(kFailure, fill(trn("{1}: {2} fault in the translations to write; nothing was "
                                       "written (--strict):",
                                       "{1}: {2} faults in the translations to write; nothing was "
                                       "written (--strict):",
                                       static_cast<unsigned long>(count)),
                                   {command, std::to_string(count)}) +
                                   lines);
}

// A failed marking is only reported: nothing is thrown or returned, so the caller carries on.
void mark_for_review(std::string_view command, std::string_view language,
                     std::span<const TranslationChange> changes) {
  if (store::markForReview(language, changes)) return;
  report(fill(tr("{1}: warning: the translations set could not be marked to review"), {command}));
}

// Finds the same faults as refuse_faults but reports them one by one and lets the command go on.
void warn_of_faults(std::string_view command, std::string_view language,
                    std::span<const TranslationChange> changes) {
  each_fault_of_changes(language, changes, [&](const TranslationChange& change,
                                               const checks::Fault& fault) {
    report(fault_line(command, change, fault));
  });
}

}  // namespace tlumacz::cli
