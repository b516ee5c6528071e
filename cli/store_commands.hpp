// The commands that read and change the store through the engine: the
// language list, the phrase listing, and setting and removing translations.
#pragma once

#include <string>
#include <vector>

namespace tlumacz::cli {

// Texts of the command line are UTF-8.

enum class LanguageAction { list, add, remove };

struct LanguagesOptions {
  LanguageAction action = LanguageAction::list;
  std::string name;  // for add and remove
  bool json = false;
  bool allow_new = false;  // add a language near to a listed one
  bool yes = false;        // delete without asking
};

// Lists the languages (one per line, a language without a language file
// followed by a tab and "(no file)"; or a JSON array of the names), or adds or deletes
// one through the engine, which shows a failure message for a name it
// refuses. A name near to a listed language (see near_miss) is not added
// unless allow_new. Deleting asks first on a terminal and needs yes
// otherwise; a language without a language file is a CommandError(kFailure),
// and what was deleted is reported on standard error.
void run_languages(const LanguagesOptions& options);

struct PhrasesOptions {
  std::string language;
  std::string document;
  bool json = false;
};

// The editor's listing of the document: one row per line, phrase,
// translation and default translation separated by tabs (a tab, line feed,
// carriage return or backslash inside a text is written \t, \n, \r, \\), or
// a JSON array of {phrase, translation, default, structure_only}, where
// structure_only tells a phrase known only from the structure file (shown
// with the default "?") from a real default translation "?". Texts are in stored form,
// "^" for a carriage return. The language must be one that the library lists
// (CommandError(kFailure) otherwise); as in the editor, a listed language
// without a language file gets one.
void run_phrases(const PhrasesOptions& options);

struct SetOptions {
  std::string language;
  std::string document;
  std::string phrase;
  std::string translation;  // unused by unset
  bool allow_new = false;   // set into a document near to a known one
};

// Sets the translation of a phrase. Phrase and translation are taken as the
// host would print them, so a carriage return is stored as "^", and the
// phrase is stored under the key that a printout looks up: without a
// trailing run of colons and spaces. The key used is reported on standard
// error. A language without a language file is a CommandError(kFailure), so
// is a new document near to one the language has, unless allow_new; an empty
// phrase is a CommandError(kUsage).
void run_set(const SetOptions& options);
// Removes the translation of a phrase, as run_set takes it; a document that
// the language lacks, or a phrase without a translation in the language
// file, is a CommandError(kFailure).
void run_unset(const SetOptions& options);

struct ForgetOptions {
  std::string document;
  std::vector<std::string> phrases;  // none: the whole document
};

// Removes recorded phrases of the document from the structure file (taken
// as set takes a phrase), or the document with all its phrases when none is
// given, with one save under the store lock (store::forgetPhrases), and says
// on standard error what went. A phrase that the document has not recorded,
// a document that has none, or a failed save is a CommandError(kFailure),
// with the structure file unchanged.
void run_forget(const ForgetOptions& options);

}  // namespace tlumacz::cli
