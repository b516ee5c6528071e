// Printouts and single texts through the exported translation function.
#include "cli/print.hpp"

#include <algorithm>
#include <string_view>

#include "cli/json_output.hpp"
#include "cli/message_language.hpp"
#include "cli/options.hpp"
#include "cli/store_checks.hpp"
#include "cli/store_view.hpp"
#include "cli/terminal.hpp"
#include "tlumacz/store.hpp"
#include "tlumacz/tlumacz.hpp"

namespace tlumacz::cli {
namespace {

// One line of a printout: the text (host character set) and what follows it
// as it stands: the value from the first tab on, and the line end.
struct PrintLine {
  std::string text;
  // Kept in the bytes of the input and never converted, so it can be appended directly to the
  // translated text after to_terminal.
  std::string rest;
};

// The line "Suma\t12\r" with the end "\n" gives the text "Suma" and the rest "\t12\r\n".
PrintLine split_line(std::string_view line, std::string_view end, std::string_view where) {
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
    end = "\r\n";
  }
  // Without a tab, find gives npos and min turns it into the line's length: the whole line is
  // text, and substr at that position is empty rather than out of range.
  const std::size_t tab = std::min(line.find('\t'), line.size());
  PrintLine result;
  result.text = to_host(line.substr(0, tab), where, kFailure);
  result.rest.append(line.substr(tab)).append(end);
  return result;
}

std::vector<PrintLine> read_printout(const std::string& file) {
  const std::string input = read_input(file);
  const std::string name = file == "-" ? tr("standard input") : file;
  std::vector<PrintLine> lines;
  // A byte-order mark, as some editors save UTF-8, is no part of the text.
  std::size_t start = std::string_view(input).starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (start < input.size()) {
    const std::size_t newline = input.find('\n', start);
    const bool last = newline == std::string::npos;
    const std::size_t end = last ? input.size() : newline;
    const std::string where = name + ":" + std::to_string(lines.size() + 1);
    lines.push_back(split_line(std::string_view(input).substr(start, end - start),
                               last ? "" : "\n", where));
    start = end + 1;
  }
  return lines;
}

std::string translated(const std::string& text) {
  // Blank texts never reach TXTTRANSLATE; for the others, a result that is not text falls back to
  // the original.
  if (host::is_empty(text)) return to_terminal(text);
  const Value result = TXTTRANSLATE(Value(text));
  return to_terminal(result.is_text() ? result.text() : text);
}

// True when the store translates one of the texts in the document: then the
// document is not a typo, and its near names need not be looked for (which
// reads the list of the language's documents, a whole load of its files).
// Nothing is recorded; a text with the "!" marker says nothing either way.
bool any_found(const std::vector<std::string>& texts, const Value& language, const Value& document) {
  for (const std::string& text : texts) {
    if (host::is_empty(text) || text.starts_with('!')) continue;
    const Value result = store::lookUp(Value(text), language, document);
    if (result.is_text() && result.text() != text) return true;
  }
  return false;
}

// The warning of a mistyped document, unless one of the texts is found in it.
void warn_unless_found(const std::vector<std::string>& texts, const std::string& language,
                       const std::string& document) {
  if (!any_found(texts, Value(language), Value(document))) warn_near_document(language, document);
}

Value optional_language(const std::optional<std::string>& utf8) {
  return utf8 ? Value(language_argument(*utf8)) : Value();
}

}  // namespace

void run_print(const PrintOptions& options) {
  const std::string language = language_argument(options.language);
  const std::string document = to_host(options.document, "--document");
  require_listed_language(language);
  check_before_writing(Writes::recorded_phrases, language);
  const std::vector<PrintLine> lines = read_printout(options.file);
  std::vector<std::string> texts;
  for (const PrintLine& line : lines) texts.push_back(line.text);
  warn_unless_found(texts, language, document);

  TXTDOCUMENT(Value(document));
  TXTLANGUAGE(Value(language));
  TXTBEGIN();
  std::string output;
  for (const PrintLine& line : lines) output.append(translated(line.text)).append(line.rest);
  write_out(output);
  finish_output();
  TXTEND();
}

void run_translate(const TranslateOptions& options) {
  const Value language = optional_language(options.language);
  const Value document(to_host(options.document, "--document"));
  if (language.is_text()) require_listed_language(language.text());
  if (options.record) check_before_writing(Writes::recorded_phrases, language.is_text() ? language.text() : "");
  const Value translate = options.no_translate ? Value(false) : Value();
  std::vector<std::string> texts;
  for (const std::string& text : options.texts) texts.push_back(to_host(text, "TEXT " + in_quotes(text)));
  if (!options.no_translate) {
    warn_unless_found(texts, language.is_text() ? language.text() : TXTLANGUAGE().text(), document.text());
  }

  nlohmann::ordered_json json = nlohmann::ordered_json::array();
  std::string output;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const Value result = options.record
                             ? TXTTRANSLATE(Value(texts[i]), translate, language, document)
                             : options.no_translate ? Value(texts[i])
                                                    : store::lookUp(Value(texts[i]), language, document);
    const std::string text = to_terminal(result.is_text() ? result.text() : texts[i]);
    if (options.json) {
      json.push_back({{"text", options.texts[i]}, {"translation", text}});
    } else {
      output.append(text).push_back('\n');
    }
  }
  if (options.json) {
    write_json(json);
  } else {
    write_out(output);
  }
}

}  // namespace tlumacz::cli
