// A read-only view of the translation store for what the exported interface
// does not tell: whether a language has a language file, and which documents
// the store knows. Files are read through the engine's file cache (each at
// most once per process) and never written. Names are host texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tlumacz::cli {

// True when the library lists the language and its language file can be
// read. ("angielski" is always listed, with or without a file.)
bool has_language_file(std::string_view language);
// Throws CommandError(kFailure), naming the language and the store, when the
// language has no language file.
void require_language_file(std::string_view language);

// Throws CommandError(kFailure), naming the languages there are, unless the
// language is empty or one that the library lists: the only ones the host
// can choose for a printout.
void require_listed_language(std::string_view language);

// The documents known for the language: the section names of its language
// file, its default file and the structure file, trimmed, each once, in that
// order, without blank names and the settings section "Ustawienia". Missing
// files add none.
std::vector<std::string> documents_of(std::string_view language);

}  // namespace tlumacz::cli
