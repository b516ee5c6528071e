// The listing's rows, and the default file looked at again to tell a
// recorded phrase from a default translation "?".
#include "cli/phrase_rows.hpp"

#include <unordered_set>
#include <utility>

#include "cli/store_view.hpp"
#include "engine/txt_engine.hpp"
#include "host/ini_file.hpp"
#include "host/value.hpp"
#include "tlumacz/tlumacz.hpp"

namespace tlumacz::cli {
namespace {

// The trimmed phrases of the document in the language's default file.
std::unordered_set<std::string> default_phrases(std::string_view language,
                                                std::string_view document) {
  std::unordered_set<std::string> phrases;
  // The engine's own object: its file cache has read the file already.
  const host::IniFile* file = engine::TXTENGINE().defaultFile(language);
  if (!file) return phrases;
  file->for_each(host::trim(document), [&](std::string_view key, std::string_view) {
    phrases.emplace(host::trim(key));
  });
  return phrases;
}

}  // namespace

std::vector<PhraseRow> phrase_rows(std::string_view language, std::string_view document) {
  // The engine's rows as they are, without the host values of the exported
  // interface in between: a report lists many of them.
  std::vector<tlumacz::PhraseRow> listing = engine::TXTENGINE().translate(language, document);
  std::vector<PhraseRow> rows;
  rows.reserve(listing.size());
  bool any_question_mark = false;
  for (tlumacz::PhraseRow& row : listing) {
    rows.push_back({std::move(row.phrase), std::move(row.translation),
                    std::move(row.default_translation)});
    any_question_mark = any_question_mark || rows.back().default_translation == "?";
  }
  if (!any_question_mark) return rows;
  const std::unordered_set<std::string> defaults = default_phrases(language, document);
  for (PhraseRow& row : rows) {
    row.structure_only = row.default_translation == "?" && row.translation.empty() &&
                         !defaults.contains(std::string(host::trim(row.phrase)));
  }
  return rows;
}

Found found(const PhraseRow& row) {
  if (!host::is_empty(row.translation)) return Found::translation;
  if (!row.structure_only && !host::is_empty(row.default_translation)) {
    return Found::default_translation;
  }
  return Found::nothing;
}

}  // namespace tlumacz::cli
