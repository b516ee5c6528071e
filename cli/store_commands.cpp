// Languages, the phrase listing and single translations, through the
// engine's exported methods.
#include "cli/store_commands.hpp"

#include "cli/json_output.hpp"
#include "cli/options.hpp"
#include "cli/phrase_rows.hpp"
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
  if (host::is_empty(utf8)) throw CommandError(kUsage, "--document: the document name is empty");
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
  return {phrase.substr(0, split), phrase.substr(split)};
}

// Tells the user which key a command used, and why when it is not the
// phrase as given.
void report_key(std::string_view command, const SetOptions& options, const LabelKey& label) {
  std::string message = std::string(command) + ": key " + in_quotes(to_terminal(label.key)) +
                        " in " + std::string(host::trim(options.document)) + " (" +
                        std::string(host::trim(options.language)) + ")";
  if (!label.suffix.empty()) {
    message += ", as a printout looks the label up: without its trailing " +
               in_quotes(label.suffix);
  }
  report(message);
}

void list_languages(bool json) {
  const Value languages = TXTLANGUAGES();
  nlohmann::ordered_json names = nlohmann::ordered_json::array();
  std::string output;
  for (const Value& name : languages.array()) {
    if (!name.is_text()) continue;
    names.push_back(to_terminal(name.text()));
    output.append(to_terminal(name.text())).push_back('\n');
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
    case LanguageAction::add: txtengine::addLanguage(language_argument(options.name, "NAME")); break;
    case LanguageAction::remove:
      txtengine::deleteLanguage(language_argument(options.name, "NAME"));
      break;
  }
}

void run_phrases(const PhrasesOptions& options) {
  const std::string language = language_argument(options.language);
  const std::string document = to_host(options.document, "--document");
  require_listed_language(language);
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

// Sets (with a translation) or removes the phrase's translation with one
// save; the key used is told only when the change is on disk (a failed save
// shows its failure instead).
void change_translation(std::string_view command, const SetOptions& options,
                        std::optional<std::string> translation) {
  const std::string language = language_argument(options.language);
  const std::string document = document_argument(options.document);
  const LabelKey label = label_key(options.phrase);
  require_language_file(language);
  const TranslationChange change{document, label.key, std::move(translation)};
  if (txtengine::updateTranslations(language, {&change, 1})) report_key(command, options, label);
}

}  // namespace

void run_set(const SetOptions& options) {
  change_translation("set", options, stored(to_host(options.translation, "TRANSLATION")));
}

void run_unset(const SetOptions& options) { change_translation("unset", options, std::nullopt); }

}  // namespace tlumacz::cli
