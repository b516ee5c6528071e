// The checks of a language that commands make before they read or write it.
// Names are host texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tlumacz::cli {

// Throws CommandError(kFailure), naming the language and the store, when the
// language has no language file (store::hasLanguageFile).
void require_language_file(std::string_view language);

// Throws CommandError(kFailure), naming the languages there are, unless the
// language is empty or one that the library lists: the only ones the host
// can choose for a printout.
void require_listed_language(std::string_view language);

// The languages a report goes through: the one given (UTF-8, from
// --language), which must have a language file, or else every language of
// the store that has one. Throws CommandError.
std::vector<std::string> languages_to_show(const std::optional<std::string>& language);

}  // namespace tlumacz::cli
