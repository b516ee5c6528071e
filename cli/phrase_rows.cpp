// The listing's rows, copied out of the library's views.
#include "cli/phrase_rows.hpp"

#include "tlumacz/store.hpp"

namespace tlumacz::cli {

// Fills rows by reference inside the callback and returns them right after, so it relies on
// listPhrases calling back before it returns; the string copies outlive the listing's views.
std::vector<PhraseRow> phrase_rows(std::string_view language, std::string_view document) {
  std::vector<PhraseRow> rows;
  store::listPhrases(language, document, [&](std::span<const ListedPhrase> listed) {
    rows.reserve(listed.size());
    for (const ListedPhrase& row : listed) {
      rows.push_back({std::string(row.phrase), std::string(row.translation),
                      std::string(row.default_translation), row.structure_only});
    }
  });
  return rows;
}

}  // namespace tlumacz::cli
