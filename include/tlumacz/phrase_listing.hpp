// The rows of the editor's phrase listing: PhraseRow, one row as texts;
// ListedPhrase, the same row as views with what it leaves implicit; Coverage,
// the counts of a listing. Texts are byte strings in the host character set.
#pragma once

#include <string>
#include <string_view>

namespace tlumacz {

// One row of the phrase listing: {phrase, translation, default translation},
// all in stored form (carriage returns as "^").
struct PhraseRow {
  std::string phrase;
  std::string translation;
  std::string default_translation;
  bool operator==(const PhraseRow&) const = default;
};

// A row of the phrase listing as views into the engine's objects, valid only
// while it is handed over. structure_only tells a row that only the structure
// file gives: its default translation "?" is then a mark, not a default
// translation.
struct ListedPhrase {
  std::string_view phrase;
  std::string_view translation;
  std::string_view default_translation;
  bool structure_only = false;
};

// The rows of a phrase listing by what a printout finds for their phrases (a
// text of blanks only counts as none).
struct Coverage {
  int translated = 0;    // a translation
  int default_only = 0;  // no translation, a default translation
  int missing = 0;       // neither; also a phrase known only from the structure file
  int total() const { return translated + default_only + missing; }
  bool operator==(const Coverage&) const = default;
};

// A document of a language as a status report shows it: its coverage, the
// number of its missing phrases that have a suggestion, of its translations
// that have a fault (checks::checkTranslation) and of those marked to review
// (store::reviewMarks).
struct DocumentStatus {
  std::string document;
  Coverage counts;
  int suggested = 0;
  int faulty = 0;
  int to_review = 0;
};

}  // namespace tlumacz
