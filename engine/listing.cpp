// The phrase listing for the editor: three sections merged into rows.
#include <functional>
#include <span>
#include <string_view>
#include <unordered_map>

#include "engine/txt_engine.hpp"
#include "host/helpers.hpp"
#include "host/value.hpp"

namespace tlumacz::engine {
namespace {

// Rows of views into the three files' objects, with a hash of each trimmed
// phrase to its first row, so that matching a key costs one lookup instead
// of a search through the rows. The views stay valid while the listing is
// made: nothing changes the objects meanwhile.
class Rows {
 public:
  std::vector<ListedPhrase> rows;

  explicit Rows(std::size_t expected) {
    rows.reserve(expected);
    first_.reserve(expected);
  }

  // The first row whose trimmed phrase equals the trimmed key, or null.
  ListedPhrase* match(std::string_view key) {
    auto it = first_.find(host::trim(key));
    return it == first_.end() ? nullptr : &rows[it->second];
  }
  void append(const ListedPhrase& row) {
    rows.push_back(row);
    first_.emplace(host::trim(row.phrase), rows.size() - 1);
  }

 private:
  std::unordered_map<std::string_view, std::size_t> first_;
};

}  // namespace

std::vector<PhraseRow> TxtEngine::translate(std::string_view language,
                                            std::string_view document) {
  std::vector<PhraseRow> rows;
  listPhrases(language, document, [&](std::span<const ListedPhrase> listed) {
    rows.reserve(listed.size());
    for (const ListedPhrase& row : listed) {
      rows.push_back({std::string(row.phrase), std::string(row.translation),
                      std::string(row.default_translation)});
    }
  });
  return rows;
}

void TxtEngine::listPhrases(std::string_view language, std::string_view document,
                            const std::function<void(std::span<const ListedPhrase>)>& visit) {
  document = host::trim(document);
  language = host::trim(language);
  if (host::is_empty(language)) return visit({});
  host::IniFile* language_file = getTranslationFile(language);
  if (!language_file) {
    TXTENGINE().addLanguage(language);
    language_file = getTranslationFile(language);
    if (!language_file) return visit({});
  }

  host::IniFile* defaults = getDefaultFile(language);
  Rows rows(language_file->size(document) + (defaults ? defaults->size(document) : 0) +
            structure().size(document));
  language_file->for_each(document, [&](std::string_view key, std::string_view value) {
    rows.append({key, value, "", false});
  });
  if (defaults) {
    defaults->for_each(document, [&](std::string_view key, std::string_view value) {
      if (ListedPhrase* row = rows.match(key)) {
        row->default_translation = value;
      } else {
        rows.append({key, "", value, false});
      }
    });
  }
  structure().for_each(document, [&](std::string_view key, std::string_view) {
    if (!host::is_empty(key) && !rows.match(key)) rows.append({key, "", "?", true});
  });
  visit(rows.rows);
}

}  // namespace tlumacz::engine
