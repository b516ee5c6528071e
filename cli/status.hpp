// Translation coverage per language and document, as the library counts the
// phrase listing (store::coverage): how many phrases have a translation, how
// many only a default translation, and how many neither.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tlumacz/phrase_listing.hpp"

namespace tlumacz::cli {

struct StatusOptions {
  std::optional<std::string> language;  // UTF-8; none: every language with a language file
  std::optional<std::string> document;  // UTF-8; none: every document of each language
  bool json = false;
};

// Coverage of each document of each language (store::languageDocuments, in
// alphabetical order; or only the document given, which each language shown
// must have), as an aligned table or a JSON array; a document without
// phrases shows "-" for its per cents; the column "Suggested" (field
// "suggested") counts the missing phrases that have a suggestion (tlumacz
// suggest), the column "Checks" (field "checks") the translations with a
// fault (tlumacz check), the column "To review" (field "to_review") the
// translations marked to review. A
// language named by --language must have a language file; nothing in the
// store is changed.
void run_status(const StatusOptions& options);

// The counts of one document of one language (host texts).
struct DocumentCoverage {
  std::string language;
  std::string document;
  Coverage counts;
  int suggested = 0;  // missing phrases with a suggestion from the language's other documents
  int faulty = 0;     // translations with a fault (tlumacz check)
  int to_review = 0;  // translations marked to review (store::reviewMarks)
};

// count of total (not 0, count at most total) in per cent with one
// decimal and "%", as printf's "%.1f%%" writes 100.0 * count / total.
std::string percent_text(int count, int total);

// The aligned table of the coverage rows, with a heading line.
std::string coverage_table(const std::vector<DocumentCoverage>& rows);

}  // namespace tlumacz::cli
