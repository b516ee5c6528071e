// Coverage counts and their table.
#include "cli/status.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

#include "cli/json_output.hpp"
#include "cli/options.hpp"
#include "cli/store_view.hpp"
#include "cli/terminal.hpp"
#include "engine/txt_engine.hpp"
#include "tlumacz/tlumacz.hpp"

namespace tlumacz::cli {
namespace {

std::string cell(int count, int total) {
  if (total == 0) return std::to_string(count);
  char percent[16];
  std::snprintf(percent, sizeof percent, "%.1f%%", 100.0 * count / total);
  return std::to_string(count) + " (" + percent + ")";
}

// Width on the terminal: one column per character of the UTF-8 text.
std::size_t width(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

constexpr std::size_t kColumns = 7;
using Line = std::array<std::string, kColumns>;
// The first two columns are names, aligned left; the counts align right.
constexpr std::size_t kNameColumns = 2;

std::string render(const std::vector<Line>& lines) {
  std::array<std::size_t, kColumns> widths{};
  for (const Line& line : lines) {
    for (std::size_t i = 0; i < kColumns; ++i) widths[i] = std::max(widths[i], width(line[i]));
  }
  std::string out;
  for (const Line& line : lines) {
    std::string text;
    for (std::size_t i = 0; i < kColumns; ++i) {
      const std::string pad(widths[i] - width(line[i]), ' ');
      if (i > 0) text += "  ";
      text += i < kNameColumns ? line[i] + pad : pad + line[i];
    }
    out += std::string(host::trim(text)) + "\n";
  }
  return out;
}

std::vector<std::string> languages_to_show(const StatusOptions& options) {
  if (options.language) {
    std::string language = language_argument(*options.language);
    require_language_file(language);
    return {language};
  }
  std::vector<std::string> languages;
  const Value listed = TXTLANGUAGES();
  for (const Value& name : listed.array()) {
    if (name.is_text() && has_language_file(name.text())) languages.push_back(name.text());
  }
  return languages;
}

// The number of phrases with a suggestion in each document of the language.
std::map<std::string, int> suggested_by_document(const std::string& language) {
  std::map<std::string, int> counts;
  for (const PhraseSuggestions& phrase : txtengine::suggestions(language, "")) {
    ++counts[phrase.document];
  }
  return counts;
}

}  // namespace

Coverage coverage_of(std::string_view language, std::string_view document) {
  Coverage coverage;
  // The engine's rows as views: a report over many documents copies nothing.
  // A row that only the structure file gives is the one that phrase_rows
  // marks structure_only.
  engine::TXTENGINE().listPhrases(
      language, document, [&](std::span<const engine::ListedPhrase> rows) {
        for (const engine::ListedPhrase& row : rows) {
          if (!host::is_empty(row.translation)) {
            ++coverage.translated;
          } else if (!row.from_structure && !host::is_empty(row.default_translation)) {
            ++coverage.default_only;
          } else {
            ++coverage.missing;
          }
        }
      });
  return coverage;
}

Coverage count_listing(const std::vector<PhraseRow>& rows) {
  Coverage coverage;
  for (const PhraseRow& row : rows) {
    switch (found(row)) {
      case Found::translation: ++coverage.translated; break;
      case Found::default_translation: ++coverage.default_only; break;
      case Found::nothing: ++coverage.missing; break;
    }
  }
  return coverage;
}

std::string coverage_table(const std::vector<Coverage>& rows) {
  std::vector<Line> lines{
      {"Language", "Document", "Translated", "Default only", "Missing", "Total", "Suggested"}};
  for (const Coverage& c : rows) {
    const int total = c.total();
    lines.push_back({to_terminal(c.language), to_terminal(c.document), cell(c.translated, total),
                     cell(c.default_only, total), cell(c.missing, total), std::to_string(total),
                     cell(c.suggested, total)});
  }
  return render(lines);
}

void run_status(const StatusOptions& options) {
  std::vector<Coverage> rows;
  for (const std::string& language : languages_to_show(options)) {
    const std::map<std::string, int> suggested = suggested_by_document(language);
    for (const std::string& document : documents_of(language)) {
      Coverage coverage = coverage_of(language, document);
      coverage.language = language;
      coverage.document = document;
      if (auto it = suggested.find(document); it != suggested.end()) coverage.suggested = it->second;
      rows.push_back(std::move(coverage));
    }
  }
  if (!options.json) {
    write_out(coverage_table(rows));
    return;
  }
  nlohmann::ordered_json json = nlohmann::ordered_json::array();
  for (const Coverage& c : rows) {
    json.push_back({{"language", to_terminal(c.language)},
                    {"document", to_terminal(c.document)},
                    {"translated", c.translated},
                    {"default_only", c.default_only},
                    {"missing", c.missing},
                    {"total", c.total()},
                    {"suggested", c.suggested}});
  }
  write_json(json);
}

}  // namespace tlumacz::cli
