// The editor's phrase listing of a document as rows that the command owns,
// with what the rows leave implicit: a default translation "?" is also how
// the listing shows a phrase known only from the structure file (met in a
// printout without any translation), and the commands must tell the two
// apart.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tlumacz::cli {

// One row of the listing; texts are host texts in stored form.
struct PhraseRow {
  std::string phrase;
  std::string translation;          // "" when the language file has none
  std::string default_translation;  // "?" also for a phrase known only from the structure file
  bool structure_only = false;      // known only from the structure file
};

// The rows of the library's listing of the document in the language (host
// texts), in its order (store::listPhrases). As in the editor, a language
// without a language file gets one.
std::vector<PhraseRow> phrase_rows(std::string_view language, std::string_view document);

}  // namespace tlumacz::cli
