// The exported interface of tlumacz for C++ hosts.
//
// Texts are byte strings in the host character set (CP852 unless the host
// chose UTF-8). Arguments and results are host values, so an absent argument,
// nothing, a number or a logical behave as the host's own do. The engine is
// created on first use; it is used from one thread at a time. Setting up the
// host's side (public variables such as KatalogOsnowy, the character set, the
// handler of messages and questions) is done through tlumacz.h.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "tlumacz/export.h"
#include "tlumacz/suggestion.hpp"
#include "tlumacz/translation_change.hpp"
#include "tlumacz/value.hpp"

namespace tlumacz {

// The current document. A text argument (even "") becomes the document; any
// other value changes nothing. Returns the document in force BEFORE the call.
TLUMACZ_EXPORT Value TXTDOCUMENT(const Value& document = {});
// The current translation language. A text argument becomes it; any other
// value changes nothing. Returns the language in force AFTER the call.
TLUMACZ_EXPORT Value TXTLANGUAGE(const Value& language = {});
// The user-interface language, as TXTLANGUAGE; nothing else reads it.
TLUMACZ_EXPORT Value TXTUILANGUAGE(const Value& language = {});
// Starts a translation batch: forgets the phrases missed so far. Returns nothing.
TLUMACZ_EXPORT Value TXTBEGIN();
// Ends a batch: shows one notice listing the phrases missed since the list was
// last emptied, if the current language is not empty. Returns nothing.
TLUMACZ_EXPORT Value TXTEND();
// The languages of the store (an array of texts), sorted, never empty.
TLUMACZ_EXPORT Value TXTLANGUAGES();

// One text of a printout in the language: a trailing run of colons and spaces
// is looked up without that run and put back after the translation. The
// switch (logical false turns translation off; any other value, or none,
// means on), a non-empty language and a non-empty document apply to this
// call only; the current language and document are put back however the call
// ends. Without any document the text comes back unchanged. A first argument
// that is not a text comes back unchanged.
TLUMACZ_EXPORT Value TXTTRANSLATE(const Value& text, const Value& translate = {},
                                  const Value& language = {}, const Value& document = {});

// Asks for the printout language in the modal dialog "Drukowanie" and blocks
// until it is closed: true (a logical) when the user pressed "Drukuj", the
// choice then in the public variable DrukarkaJezykWydruku; false for
// "Anuluj" or the close box, the variable left as it was. The engine's
// language is not set. Runs on the user-interface thread.
TLUMACZ_EXPORT Value TXTSELECTLANGUAGE();
// Appends one record per language of the store to the current record table
// (field JEZYK); neither empties nor selects the table. Returns nothing.
TLUMACZ_EXPORT Value JEZYKGENERATOR();

// The engine's class methods, as TXTENGINE():method(...) reaches them.
namespace txtengine {

// With a text: its translation (a text). With anything else, or none: the
// phrase listing of the document (an array of rows, each an array of three
// texts: phrase, translation, default translation).
TLUMACZ_EXPORT Value translate(const Value& language, const Value& document,
                               const Value& text = {});
TLUMACZ_EXPORT void addTranslation(std::string_view language, std::string_view document,
                                   std::string_view phrase, std::string_view translation);
TLUMACZ_EXPORT void deleteTranslation(std::string_view language, std::string_view document,
                                      std::string_view phrase);
// Sets and removes many translations of one language, in order, across
// documents, with one save of its file: all or nothing. True when every
// change is on disk. False when the language has no language file (nothing
// changed, no message) or when the save failed (nothing changed on disk or in
// memory; a failure message was shown). A save never writes over what other
// processes saved meanwhile: it applies only this process's changes to the
// file as it is on disk.
TLUMACZ_EXPORT bool updateTranslations(std::string_view language,
                                       std::span<const TranslationChange> changes);
// Suggestions for phrases without a translation (none, or blanks only, in
// the language file and in the default file): the translations that the
// store holds for the same phrase, or a similar one, in the language's other
// documents (from their language file, else their default file), best
// first: a translation memory made of the store. Phrases are the same when
// equal without the blanks that begin them and without their endings (a
// label's trailing run of colons and spaces, and blanks), which the
// suggestion gets back from the phrase it is made for. Weaker matches come
// after the exact ones with exact false: phrases equal only without regard
// to case and accents (Polish letters and the common Western ones),
// similarity 100, then similar phrases, from minSimilarity per cent on (none
// above 99), by a word-level edit distance over the texts folded so: leaving
// a word out or putting one in costs 1, putting one word for another the
// share of its characters that change; the similarity is 100 * (1 -
// distance / the longer text's words), rounded down ("Kwota netto" and
// "Kwota brutto" are 75 % alike). Only phrases that share the first four
// characters of a word of three or more are compared. Exact ones are ranked
// by the number of documents that give them, similar ones by similarity,
// then by documents; each lists its documents and the phrase it comes from.
//
// With a text as phrase (stored form, a key as the store holds it): that
// phrase of the document, one entry when it has a suggestion, none when it
// has a translation or nothing matches. With anything else, or none: every
// phrase of the document's listing that lacks a translation and has a
// suggestion, in the listing's order; with a blank document, those of every
// document of the language. A language without a language file has none;
// nothing is created or changed. The language's files are read through the
// file cache; a whole language costs time near linear in its files. The
// result belongs to the caller.
TLUMACZ_EXPORT std::vector<PhraseSuggestions> suggestions(std::string_view language,
                                                          std::string_view document,
                                                          const Value& phrase = {},
                                                          int minSimilarity = 75);
// Array of language names, sorted in Polish alphabetical order.
TLUMACZ_EXPORT Value getLanguages();
// False, with a failure message, when the name is refused or the file cannot
// be written; an existing file is left as it is.
TLUMACZ_EXPORT bool addLanguage(std::string_view language);
// False, with a failure message, when the name is refused or the file cannot
// be deleted; true also when there was no file.
TLUMACZ_EXPORT bool deleteLanguage(std::string_view language);
TLUMACZ_EXPORT void beginTranslation();
TLUMACZ_EXPORT void endTranslation();

}  // namespace txtengine
}  // namespace tlumacz
