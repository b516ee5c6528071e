// Suggestion and PhraseSuggestions: what the store offers for phrases that
// have no translation. Texts are byte strings in the host character set.
#pragma once

#include <string>
#include <vector>

namespace tlumacz {

// A translation that the store holds for the same phrase in other documents
// of the language, offered for a phrase that has none: in stored form, with
// the phrase's label ending (trailing colons and spaces) put back, as a
// printout would put it back. documents: the documents that give it, each
// once. exact: the phrases are equal after trimming and without their label
// endings; false when they are equal only without regard to case and
// accents (Polish letters and the common Western ones).
struct Suggestion {
  std::string translation;
  std::vector<std::string> documents;
  bool exact = true;
  bool operator==(const Suggestion&) const = default;
};

// An untranslated phrase (in stored form, as the phrase listing gives it) of
// a document, with its suggestions, best first.
struct PhraseSuggestions {
  std::string document;
  std::string phrase;
  std::vector<Suggestion> suggestions;
  bool operator==(const PhraseSuggestions&) const = default;
};

}  // namespace tlumacz
