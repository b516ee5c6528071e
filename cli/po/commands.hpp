// Interchange with GNU gettext tools: a language's translations exported to a
// PO file for translators, and a translated PO file imported back. The texts'
// form in the file is described in text.hpp.
#pragma once

#include <optional>
#include <string>

namespace tlumacz::cli {

// Texts of the command line are UTF-8.
struct ExportOptions {
  std::string language;
  std::optional<std::string> document;  // none: every document of the language
  std::string output = "-";             // "-" is standard output
  bool suggest = false;                 // suggestions as fuzzy translations
};

// Writes one entry per row of the phrase listing of each document: msgctxt
// the document, msgid the phrase, msgstr the translation or "", the default
// translation as an extracted comment. A translation of blanks only is
// written as none, as the host takes it. A translation whose line feeds at
// the start or end differ from its phrase's (msgfmt --check refuses such an
// entry) is left out of msgstr and shown in a comment, so that import leaves
// it as it is. A translation marked to review (store::reviewMarks) is
// marked fuzzy. With suggest, an entry without a translation that has a
// suggestion (tlumacz suggest) gets the first one as its msgstr, marked
// fuzzy, with an extracted comment naming the
// documents it comes from, so that import skips it unless --use-fuzzy. The
// file passes msgfmt --check.
// The language must have a language file; the store is not changed.
void run_export(const ExportOptions& options);

struct ImportOptions {
  std::string language;
  std::string file;        // "-" is standard input
  bool use_fuzzy = false;  // take fuzzy entries (guesses) as translations
  bool dry_run = false;    // print the changes, write nothing
  bool force = false;      // import a file whose header names another language
  bool strict = false;     // refuse the file when a translation to write has a fault
};

// Sets the translation of every translated entry with one save (the
// engine's updateTranslations, all or nothing): the document from msgctxt,
// phrase and translation from msgid and msgstr. Skipped and counted: fuzzy entries (unless use_fuzzy)
// and untranslated ones (an empty msgstr, or one of blanks only, which the
// host would not print). The header and obsolete entries are passed over.
// Then a summary goes to standard error: how many translations were set (the
// phrase had none), changed, unchanged, skipped as fuzzy and skipped as
// untranslated, and, when there are any, obsolete ("#~") entries skipped. With dry_run the changes are written to standard output, one
// per line (what, document, phrase, old and new translation, separated by
// tabs and escaped as in the phrase listing), and nothing is written.
// The faults of the translations set or changed (tlumacz check) are written
// to standard error as warnings; with strict, a fault is a
// CommandError(kFailure) and nothing is written.
//
// The whole file is checked first: a file that cannot be read or parsed, a
// NUL character in a string, a charset other than UTF-8, a header
// X-Tlumacz-Language that names another language (unless force), an entry
// without msgctxt or with a blank one, a plural entry or a character the host
// character set cannot hold is a CommandError(kFailure), with the store
// unchanged.
void run_import(const ImportOptions& options);

}  // namespace tlumacz::cli
