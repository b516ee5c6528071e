// Languages, the phrase listing and single translations, through the
// engine's exported methods.
#include "cli/store_commands.hpp"

#include <algorithm>
#include <optional>

#include "cli/check.hpp"
#include "cli/json_output.hpp"
#include "cli/message_language.hpp"
#include "cli/near_miss.hpp"
#include "cli/options.hpp"
#include "cli/phrase_rows.hpp"
#include "cli/store_checks.hpp"
#include "cli/store_view.hpp"
#include "cli/terminal.hpp"
#include "tlumacz/store.hpp"
#include "tlumacz/tlumacz.hpp"

namespace tlumacz::cli {
namespace {

// The stored form of a text: every carriage return as "^".
std::string stored(std::string text) {
  for (char& c : text) {
    if (c == '\r') c = '^';
  }
  return text;
}

// A document that translations are written to: the host looks texts up only
// in a document that is not blank.
std::string document_argument(const std::string& utf8) {
  if (host::is_empty(utf8)) throw CommandError(kUsage, tr("--document: the document name is empty"));
  return to_host(utf8, "--document");
}

// The key under which a printout looks the phrase up: without the trailing
// run of colons and spaces of a label, in stored form.
struct LabelKey {
  std::string key;
  std::string suffix;
};

LabelKey label_key(const std::string& utf8) {
  const std::string phrase = stored(to_host(utf8, "PHRASE"));
  const std::size_t split = store::labelSuffixStart(phrase);
  if (host::is_empty(phrase.substr(0, split))) {
    throw CommandError(kUsage, tr("PHRASE: the phrase is empty"));
  }
  return {phrase.substr(0, split), phrase.substr(split)};
}

// Tells the user which key a command used, and why when it is not the
// phrase as given.
void report_key(std::string_view command, const SetOptions& options, const LabelKey& label) {
  std::string message = fill(tr("{1}: key {2} in {3} ({4})"),
                             {command, in_quotes(to_terminal(label.key)), host::trim(options.document),
                              host::trim(options.language)});
  if (!label.suffix.empty()) {
    message += fill(tr(", as a printout looks the label up: without its trailing {1}"),
                    {in_quotes(label.suffix)});
  }
  report(message);
}

// The NAME of languages add and delete: a blank one is a usage error, as
// any other name that cannot be a language's.
std::string language_name(const LanguagesOptions& options) {
  if (host::is_empty(options.name)) throw CommandError(kUsage, tr("NAME: the language name is empty"));
  return language_argument(options.name, "NAME");
}

// The translations of the language file, counted over its documents.
int translation_count(const std::string& language) {
  int count = 0;
  for (const std::string& document : store::languageDocuments(language)) {
    count += store::coverage(language, document).translated;
  }
  return count;
}

bool confirmed_deletion(const LanguagesOptions& options, std::string_view name, int count) {
  if (options.yes) return true;
  if (!stdin_is_terminal()) {
    throw CommandError(kUsage, fill(tr("languages delete: deleting {1} removes {2} translations; give --yes "
                                       "to delete it without a terminal"),
                                    {in_quotes(name), std::to_string(count)}));
  }
  return ask_on_terminal(fill(tr("delete the language {1} and its {2} translations?"),
                              {name, std::to_string(count)}));
}

void add_language(const LanguagesOptions& options) {
  const std::string language = language_name(options);
  const std::string name = to_terminal(host::trim(language));
  if (!options.allow_new && !store::listsLanguage(language)) {
    if (const std::optional<std::string> near = near_miss(name, listed_languages())) {
      throw CommandError(kFailure, fill(tr("languages add: {1} is near to the language {2}"),
                                        {in_quotes(name), *near}) +
                                       fill(tr("; did you mean {1}?"), {*near}) +
                                       tr(" (--new adds it all the same)"));
    }
  }
  txtengine::addLanguage(language);
}

void delete_language(const LanguagesOptions& options) {
  const std::string language = language_name(options);
  require_language_file(language);
  const std::string name = to_terminal(host::trim(language));
  const int count = translation_count(language);
  if (!confirmed_deletion(options, name, count)) throw CommandError(kFailure, tr("nothing deleted"));
  if (txtengine::deleteLanguage(language)) {
    report(fill(trn("deleted the language {1}: {2} translation", "deleted the language {1}: {2} translations",
                     static_cast<unsigned long>(count)),
              {name, std::to_string(count)}));
  }
}

void list_languages(bool json) {
  const Value languages = TXTLANGUAGES();
  nlohmann::ordered_json names = nlohmann::ordered_json::array();
  std::string output;
  for (const Value& name : languages.array()) {
    if (!name.is_text()) continue;
    names.push_back(to_terminal(name.text()));
    output.append(to_terminal(name.text()));
    // The default language is listed before it has a file.
    if (!store::hasLanguageFile(name.text())) output.append("\t").append(tr("(no file)"));
    output.push_back('\n');
  }
  if (json) {
    write_json(names);
  } else {
    write_out(output);
  }
}

}  // namespace

void run_languages(const LanguagesOptions& options) {
  switch (options.action) {
    case LanguageAction::list: list_languages(options.json); break;
    case LanguageAction::add: add_language(options); break;
    case LanguageAction::remove: delete_language(options); break;
  }
}

void run_phrases(const PhrasesOptions& options) {
  const std::string language = language_argument(options.language);
  const std::string document = to_host(options.document, "--document");
  require_listed_language(language);
  require_document(language, document);
  nlohmann::ordered_json json = nlohmann::ordered_json::array();
  std::string output;
  for (const PhraseRow& row : phrase_rows(language, document)) {
    if (options.json) {
      json.push_back({{"phrase", to_terminal(row.phrase)},
                      {"translation", to_terminal(row.translation)},
                      {"default", to_terminal(row.default_translation)},
                      {"structure_only", row.structure_only}});
    } else {
      output += tab_field(row.phrase) + "\t" + tab_field(row.translation) + "\t" +
                tab_field(row.default_translation) + "\n";
    }
  }
  if (options.json) {
    write_json(json);
  } else {
    write_out(output);
  }
}

namespace {

// The documents that some language of the store has.
std::vector<std::string> known_documents() {
  std::vector<std::string> all;
  for (const std::string& language : listed_languages()) {
    for (std::string& document : documents_of(to_host(language, "language"))) {
      if (std::find(all.begin(), all.end(), document) == all.end()) all.push_back(std::move(document));
    }
  }
  return all;
}

std::string phrase_list(const std::vector<std::string>& phrases) {
  std::string out;
  for (const std::string& phrase : phrases) out += (out.empty() ? "" : ", ") + in_quotes(to_terminal(phrase));
  return out;
}

// Sets (with a translation) or removes the phrase's translation with one
// save; the key used is told only when the change is on disk (a failed save
// shows its failure instead, and the command fails).
void save_change(std::string_view command, const std::string& language, const SetOptions& options,
                 const LabelKey& label, TranslationChange change) {
  if (!txtengine::updateTranslations(language, {&change, 1})) {
    throw CommandError(kFailure, fill(tr("{1}: nothing was changed"), {std::string(command)}));
  }
  if (change.translation) {
    // A translation a person sets is confirmed, and told of its faults.
    (void)store::confirmReview(language, {&change, 1});
    warn_of_faults(command, language, {&change, 1});
  }
  report_key(command, options, label);
}

}  // namespace

void run_forget(const ForgetOptions& options) {
  const std::string document = document_argument(options.document);
  const std::string name = to_terminal(host::trim(document));
  std::vector<std::string> keys;
  for (const std::string& phrase : options.phrases) keys.push_back(label_key(phrase).key);
  check_before_writing();
  const ForgetOutcome outcome = store::forgetPhrases(document, keys);
  if (!outcome.failure.empty()) {
    throw CommandError(kFailure, tr("forget: the structure file was not saved: ") + outcome.failure);
  }
  if (!outcome.missing.empty()) {
    throw CommandError(kFailure, fill(tr("forget: {1} has no recorded phrase {2}; nothing was forgotten"),
                                      {name, phrase_list(outcome.missing)}));
  }
  if (outcome.removed.empty()) {
    throw CommandError(kFailure, fill(tr("forget: the structure file has no phrase of {1}"), {in_quotes(name)}) +
                                     did_you_mean(name, known_documents()));
  }
  const std::string count = std::to_string(outcome.removed.size());
  report(fill(keys.empty() ? tr("forget: removed the document {1} and its recorded phrases: {2}")
                           : tr("forget: removed from the recorded phrases of {1}: {2}"),
              {name, count}));
}

void run_set(const SetOptions& options) {
  const std::string language = language_argument(options.language);
  const std::string document = document_argument(options.document);
  const LabelKey label = label_key(options.phrase);
  const std::string translation = stored(to_host(options.translation, "TRANSLATION"));
  require_language_file(language);
  check_before_writing();
  refuse_near_document(language, document, options.allow_new);
  save_change("set", language, options, label, {document, label.key, translation});
}

void run_unset(const SetOptions& options) {
  const std::string language = language_argument(options.language);
  const std::string document = document_argument(options.document);
  const LabelKey label = label_key(options.phrase);
  require_language_file(language);
  check_before_writing();
  require_document(language, document);
  if (store::languageFileTranslation(language, host::trim(document), label.key).empty()) {
    throw CommandError(kFailure, fill(tr("unset: {1} has no translation in {2} ({3})"),
                                      {in_quotes(to_terminal(label.key)), to_terminal(host::trim(document)),
                                       to_terminal(host::trim(language))}));
  }
  save_change("unset", language, options, label, {document, label.key, std::nullopt});
}

}  // namespace tlumacz::cli
