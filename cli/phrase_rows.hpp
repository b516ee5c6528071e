// The editor's phrase listing of a document, with what its rows leave
// implicit: a default translation "?" is also how the listing shows a phrase
// known only from the structure file (met in a printout without any
// translation), and the commands must tell the two apart.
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

// The rows of the engine's listing of the document in the language (host
// texts), in its order. As in the editor, a language without a language file
// gets one. A row is structure_only when its default is "?" and the
// language's default file holds no such phrase (compared trimmed, as the
// listing matches phrases).
std::vector<PhraseRow> phrase_rows(std::string_view language, std::string_view document);

// What a printout finds for the row's phrase: its translation, its default
// translation, or neither (a text of blanks only counts as none).
enum class Found { translation, default_translation, nothing };
Found found(const PhraseRow& row);

}  // namespace tlumacz::cli
