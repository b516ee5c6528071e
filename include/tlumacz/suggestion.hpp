// Suggestion and PhraseSuggestions: what the store offers for phrases that
// have no translation. Texts are byte strings in the host character set.
#pragma once

#include <string>
#include <vector>

namespace tlumacz {

// A translation that the store holds for the same phrase in other documents
// of the language, offered for a phrase that has none: in stored form, with
// the phrase's leading blanks and its ending (a label's trailing colons and
// spaces, and blanks) put back, as a printout shows the phrase. documents:
// the documents that give it, each once. exact: the phrases are equal after
// trimming and without their label endings; false when they are equal only
// without regard to case and accents (Polish letters and the common Western
// ones), or only similar.
struct Suggestion {
  std::string translation;
  std::vector<std::string> documents;
  bool exact = true;
  // 100 for an exact one and one equal without regard to case and accents;
  // for a similar phrase, how alike the phrases are in per cent (see
  // txtengine::suggestions).
  int similarity = 100;
  // The phrase whose translation it is (stored form, as the source
  // document's file holds it), the most alike one where several give it.
  std::string source;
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
