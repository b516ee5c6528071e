// The checks of a language that commands make before they read or write it.
// Names are host texts.
#pragma once

#include <string_view>

namespace tlumacz::cli {

// Throws CommandError(kFailure), naming the language and the store, when the
// language has no language file (store::hasLanguageFile).
void require_language_file(std::string_view language);

// Throws CommandError(kFailure), naming the languages there are, unless the
// language is empty or one that the library lists: the only ones the host
// can choose for a printout.
void require_listed_language(std::string_view language);

}  // namespace tlumacz::cli
