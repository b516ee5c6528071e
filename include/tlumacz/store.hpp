// The translation store as tools that report on it and write it see it
// (the tlumacz command, for one): what the host's interface in tlumacz.hpp
// leaves unsaid. Texts are byte strings in the host character set; phrases
// and translations are in stored form (carriage returns as "^"). The engine
// is created on first use; it is used from one thread at a time.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tlumacz/export.h"
#include "tlumacz/forget_outcome.hpp"
#include "tlumacz/phrase_listing.hpp"
#include "tlumacz/translation_change.hpp"
#include "tlumacz/value.hpp"

namespace tlumacz::store {

// The directory of the store: KatalogOsnowy + "/Tlumaczenie", as a host path.
TLUMACZ_EXPORT std::string storeRoot();

// True when the languages of the store (TXTLANGUAGES) hold the language, its
// name compared trimmed and without regard to case.
TLUMACZ_EXPORT bool listsLanguage(std::string_view language);
// True when the language is listed and its language file can be read.
// ("angielski" is always listed, with or without a file.)
TLUMACZ_EXPORT bool hasLanguageFile(std::string_view language);

// The documents of the language: the section names of its language file, its
// default file and the structure file, trimmed, each once, in that order,
// without blank names and without the section "Ustawienia" of the language
// file and the default file. Missing files add none. Each file is read at
// most once per process, as lookups read it.
TLUMACZ_EXPORT std::vector<std::string> languageDocuments(std::string_view language);

// A store file that holds a line the INI format cannot read (neither a
// section, a key line nor a comment, or a key line before the first
// section): loading skips the line, and a save that rewrites the file
// leaves it out.
struct BadLine {
  std::string path;      // the file's host path
  std::size_t line = 0;  // the number (from 1) of its first such line
};
// Those of the language's language file, its default file and the structure
// file, in that order, as this process loaded them (through the same cache
// as languageDocuments).
TLUMACZ_EXPORT std::vector<BadLine> badLines(std::string_view language);

// The phrase listing of the document in the language (as txtengine::translate
// gives it) as views, handed to visit, which must not call the library. As in
// the editor, a language without a language file gets one; an empty
// language, or one whose file cannot be made, gives no rows.
TLUMACZ_EXPORT void listPhrases(std::string_view language, std::string_view document,
                                const std::function<void(std::span<const ListedPhrase>)>& visit);
// The rows of that listing counted by what a printout finds for each phrase.
TLUMACZ_EXPORT Coverage coverage(std::string_view language, std::string_view document);

// Each document of the language (as languageDocuments) with its coverage,
// the number of its missing phrases that have a suggestion (as
// txtengine::suggestions gives them, exact ones only), of its translations
// with a fault and of those marked to review, each document listed once.
TLUMACZ_EXPORT std::vector<DocumentStatus> languageStatus(std::string_view language);

// Lets go of what this process has loaded of the language's language file
// and default file, for a tool that goes through the languages one by one
// and is done with this one: the next call that needs them reads them
// again. A file with changes not yet saved is kept.
TLUMACZ_EXPORT void releaseLanguageFiles(std::string_view language);

// The translation that the language's language file holds for the phrase in
// the document (both taken as given, untrimmed), as this process has it;
// empty when the file, the document or the phrase is missing.
TLUMACZ_EXPORT std::string languageFileTranslation(std::string_view language,
                                                   std::string_view document,
                                                   std::string_view phrase);

// Removes phrases (keys in stored form, as the structure file holds them) of
// the document from the structure file, or, with no phrases, the document
// with every phrase it has there: for a document or phrases recorded by
// mistake. All or nothing: when the document lacks a phrase asked for
// (outcome.missing), or the save fails (outcome.failure, UTF-8, no message
// shown), nothing is removed. The save takes the store lock and keeps what
// other processes wrote meanwhile; a phrase that another process recorded
// in the document since this one read the structure file stays. A document
// without phrases there is no longer one of languageDocuments.
TLUMACZ_EXPORT ForgetOutcome forgetPhrases(std::string_view document,
                                           std::span<const std::string> phrases);

// Takes the store lock, waiting at most wait, and lets it go again: false
// when it could not be had in that time (another program holds it, or the
// lock file is not one that can be locked). True at once, with nothing
// made, when there is no lock file. For tools that tell their user before a save
// waits for the lock; the save itself waits as long as it always does.
TLUMACZ_EXPORT bool storeLockFreeWithin(std::chrono::milliseconds wait);

// What TXTTRANSLATE(text, {}, language, document) gives, recording nothing:
// a text that is not found is neither written to the structure file nor
// listed as missing. For tools that only ask.
TLUMACZ_EXPORT Value lookUp(const Value& text, const Value& language, const Value& document);

// The marks "to review" of translations that a tool set without a person's
// word (applied suggestions, fuzzy PO entries taken, a similar phrase's
// translation taken), kept for every user of the store beside its files (in
// its folder ".tlumacz", which no language listing counts; the store's INI
// files are not changed). A mark holds only while the phrase's translation
// is still the one marked: a translation changed by anyone is no longer to
// review. Each call reads the marks afresh from disk; a save takes the store
// lock and merges with what is on disk. False when the save failed (nothing
// changed).
//
// Marks the translations that the changes set (removals are passed over).
TLUMACZ_EXPORT bool markForReview(std::string_view language,
                                  std::span<const TranslationChange> changes);
// Drops the marks of the changes' phrases (their translations confirmed or
// changed); a phrase without a mark is passed over.
TLUMACZ_EXPORT bool confirmReview(std::string_view language,
                                  std::span<const TranslationChange> changes);
// The language's marks that hold, each as the document (trimmed), the
// phrase and the translation marked, in the file's order.
TLUMACZ_EXPORT std::vector<TranslationChange> reviewMarks(std::string_view language);

// Where the trailing run of colons and spaces of a label begins (the size of
// the text when there is none; tabs and line breaks are not part of it).
// TXTTRANSLATE looks the text before it up and puts the run back after the
// translation, so a translation of a label is stored under that key.
TLUMACZ_EXPORT std::size_t labelSuffixStart(std::string_view text);

}  // namespace tlumacz::store
