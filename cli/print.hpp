// The translation commands: a whole printout (print) and single texts
// (translate), both through TXTTRANSLATE as the host calls it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tlumacz::cli {

// Texts of the command line are UTF-8.
struct PrintOptions {
  std::string language;
  std::string document;
  std::string file = "-";  // "-" is standard input
};

// Sets the document and the language, begins a batch, translates each line
// of the file and writes the translated document to standard output, then
// ends the batch (the missing-phrase notice goes to standard error). The
// language must be one that the library lists, or empty (no translation). Where a
// line holds a tab, only the part before the first tab is a text; the rest is
// printed as it stands, and so is a line whose text is blank. Line ends (LF
// or CRLF) are kept; a byte-order mark at the start of the file is skipped. The whole file is checked before anything is
// translated: a character that the host character set cannot hold is a
// CommandError(kFailure) naming the line, and the store stays unchanged.
void run_print(const PrintOptions& options);

struct TranslateOptions {
  std::optional<std::string> language;
  std::string document;
  bool record = false;  // record the texts not found, as a printout does
  bool no_translate = false;
  bool json = false;
  std::vector<std::string> texts;
};

// One lookup per text, as TXTTRANSLATE makes it, with the language (one the
// library lists) and the document for that call only; the results one per
// line, or as a JSON array of {text, translation}. Texts not found are
// recorded in the store only with record.
void run_translate(const TranslateOptions& options);

}  // namespace tlumacz::cli
