// The phrase listing for the editor: three sections merged into rows.
#include <string_view>
#include <unordered_map>

#include "engine/txt_engine.hpp"
#include "host/helpers.hpp"
#include "host/value.hpp"

namespace tlumacz::engine {
namespace {

// Rows with a hash of each trimmed phrase to its first row, so that matching
// a key costs one lookup instead of a search through the rows.
class Rows {
 public:
  std::vector<PhraseRow> rows;

  explicit Rows(std::size_t expected) {
    rows.reserve(expected);
    first_.reserve(expected);
  }

  // The first row whose trimmed phrase equals the trimmed key, or null.
  PhraseRow* match(std::string_view key) {
    auto it = first_.find(host::trim(key));
    return it == first_.end() ? nullptr : &rows[it->second];
  }
  // At most `expected` rows: the views that first_ keeps into their phrases
  // stay valid, since the rows never move.
  void append(std::string_view phrase, std::string_view translation, std::string_view fallback) {
    rows.push_back({std::string(phrase), std::string(translation), std::string(fallback)});
    first_.emplace(host::trim(rows.back().phrase), rows.size() - 1);
  }

 private:
  std::unordered_map<std::string_view, std::size_t> first_;
};

}  // namespace

std::vector<PhraseRow> TxtEngine::translate(std::string_view language,
                                            std::string_view document) {
  document = host::trim(document);
  language = host::trim(language);
  if (host::is_empty(language)) return {};
  host::IniFile* language_file = getTranslationFile(language);
  if (!language_file) {
    TXTENGINE().addLanguage(language);
    language_file = getTranslationFile(language);
    if (!language_file) return {};
  }

  host::IniFile* defaults = getDefaultFile(language);
  Rows rows(language_file->size(document) + (defaults ? defaults->size(document) : 0) +
            oStructure.size(document));
  language_file->for_each(document, [&](std::string_view key, std::string_view value) {
    rows.append(key, value, "");
  });
  if (defaults) {
    defaults->for_each(document, [&](std::string_view key, std::string_view value) {
      if (PhraseRow* row = rows.match(key)) {
        row->default_translation = std::string(value);
      } else {
        rows.append(key, "", value);
      }
    });
  }
  oStructure.for_each(document, [&](std::string_view key, std::string_view) {
    if (!host::is_empty(key) && !rows.match(key)) rows.append(key, "", "?");
  });
  return std::move(rows.rows);
}

}  // namespace tlumacz::engine
