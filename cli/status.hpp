// Translation coverage per language and document, from the engine's phrase
// listing: how many phrases have a translation, how many only a default
// translation, and how many neither.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/phrase_rows.hpp"

namespace tlumacz::cli {

struct Coverage {
  std::string language;  // host texts
  std::string document;
  int translated = 0;    // a translation that is not blank
  int default_only = 0;  // no translation, a default translation that is not blank
  int missing = 0;       // neither (blanks only count as none); also a phrase known only from the structure file
  int suggested = 0;     // missing, with a suggestion from the language's other documents
  int total() const { return translated + default_only + missing; }
};

// Counts the rows of a phrase listing as a printout would find them.
Coverage count_listing(const std::vector<PhraseRow>& rows);
// The same counts of the listing of the document in the language (host
// texts), straight from the engine's rows.
Coverage coverage_of(std::string_view language, std::string_view document);

struct StatusOptions {
  std::optional<std::string> language;  // UTF-8; none: every language with a language file
  bool json = false;
};

// Coverage of each document of each language (the documents that its
// language file, its default file and the structure file name), as an
// aligned table or a JSON array; the last column (field "suggested") counts
// the missing phrases that have a suggestion (tlumacz suggest). A language named by --language must have a
// language file; nothing in the store is changed.
void run_status(const StatusOptions& options);

// The aligned table of the coverage rows, with a heading line.
std::string coverage_table(const std::vector<Coverage>& rows);

}  // namespace tlumacz::cli
