// The checks of a language or a document that commands make before they
// read or write it, with the messages that tell the user what to do
// instead. Names are host texts.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tlumacz::cli {

// Throws CommandError(kFailure), naming the language and the store, when the
// language has no language file (store::hasLanguageFile): with the listed
// language it is near to (see near_miss), else with the advice to add it.
void require_language_file(std::string_view language);

// Throws CommandError(kFailure), naming the languages there are and the one
// it is near to, unless the language is empty or one that the library lists:
// the only ones the host can choose for a printout.
void require_listed_language(std::string_view language);

// The languages of the store (TXTLANGUAGES), in UTF-8.
std::vector<std::string> listed_languages();

// The documents of the language (store::languageDocuments), in UTF-8.
std::vector<std::string> documents_of(std::string_view language);

// Throws CommandError(kFailure), naming the language's documents and the one
// it is near to, unless the language has the document (trimmed, in the same
// case).
void require_document(std::string_view language, std::string_view document);

// For a command that writes into a document that may be new: throws
// CommandError(kFailure) when the language lacks the document but has one
// near to it, unless allow_new.
void refuse_near_document(std::string_view language, std::string_view document, bool allow_new);

// For print, which must go on as the host would: a warning on standard error
// when the language lacks the document but has one near to it.
void warn_near_document(std::string_view language, std::string_view document);

// The languages a report goes through: the one given (UTF-8, from
// --language), which must have a language file, or else every language of
// the store that has one. Throws CommandError.
std::vector<std::string> languages_to_show(const std::optional<std::string>& language);
// The same languages handed to visit one by one, each as soon as it is found
// to have a language file.
void for_each_language_to_show(const std::optional<std::string>& language,
                               const std::function<void(const std::string&)>& visit);

}  // namespace tlumacz::cli
