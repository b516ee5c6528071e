// Languages, the phrase listing and single translations, through the
// engine's exported methods.
#include "cli/store_commands.hpp"

#include "cli/json_output.hpp"
#include "cli/options.hpp"
#include "cli/store_view.hpp"
#include "cli/terminal.hpp"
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

// A text of a row, escaped so that the row stays one line of tab-separated fields.
std::string field(std::string_view host_text) {
  std::string out;
  for (char c : to_terminal(host_text)) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

// A document that translations are written to: the host looks texts up only
// in a document that is not blank.
std::string document_argument(const std::string& utf8) {
  if (host::is_empty(utf8)) throw CommandError(kUsage, "--document: the document name is empty");
  return to_host(utf8, "--document");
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
  const Value rows = txtengine::translate(Value(language), Value(document));
  nlohmann::ordered_json json = nlohmann::ordered_json::array();
  std::string output;
  for (const Value& row : rows.array()) {
    if (options.json) {
      json.push_back({{"phrase", to_terminal(row_text(row, 0))},
                      {"translation", to_terminal(row_text(row, 1))},
                      {"default", to_terminal(row_text(row, 2))}});
    } else {
      output += field(row_text(row, 0)) + "\t" + field(row_text(row, 1)) + "\t" +
                field(row_text(row, 2)) + "\n";
    }
  }
  if (options.json) {
    write_json(json);
  } else {
    write_out(output);
  }
}

void run_set(const SetOptions& options) {
  const std::string language = language_argument(options.language);
  const std::string document = document_argument(options.document);
  const std::string phrase = stored(to_host(options.phrase, "PHRASE"));
  const std::string translation = stored(to_host(options.translation, "TRANSLATION"));
  require_language_file(language);
  txtengine::addTranslation(language, document, phrase, translation);
}

void run_unset(const SetOptions& options) {
  const std::string language = language_argument(options.language);
  const std::string document = document_argument(options.document);
  const std::string phrase = stored(to_host(options.phrase, "PHRASE"));
  require_language_file(language);
  txtengine::deleteTranslation(language, document, phrase);
}

}  // namespace tlumacz::cli
