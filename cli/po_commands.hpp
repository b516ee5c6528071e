// Interchange with GNU gettext tools: a language's translations exported to a
// PO file for translators, and a translated PO file imported back. The texts'
// form in the file is described in po_text.hpp.
#pragma once

#include <optional>
#include <string>

namespace tlumacz::cli {

// Texts of the command line are UTF-8.
struct ExportOptions {
  std::string language;
  std::optional<std::string> document;  // none: every document of the language
  std::string output = "-";             // "-" is standard output
};

// Writes one entry per row of the phrase listing of each document: msgctxt
// the document, msgid the phrase, msgstr the translation or "", the default
// translation as an extracted comment. A translated entry whose line feeds
// at the start or end differ from its phrase's is marked fuzzy (msgfmt
// --check refuses it otherwise) and says why. The file passes msgfmt --check.
// The language must have a language file; the store is not changed.
void run_export(const ExportOptions& options);

struct ImportOptions {
  std::string language;
  std::string file;  // "-" is standard input
};

// Sets every entry with a non-empty msgstr (fuzzy ones too) with one save
// (the engine's updateTranslations, all or nothing): the document from
// msgctxt, phrase and translation from msgid and msgstr. The header, obsolete and untranslated entries are
// skipped. The whole file is checked first: a file that cannot be read or
// parsed, a charset other than UTF-8, an entry without msgctxt, a plural
// entry or a character the host character set cannot hold is a
// CommandError(kFailure), with the store unchanged.
void run_import(const ImportOptions& options);

}  // namespace tlumacz::cli
