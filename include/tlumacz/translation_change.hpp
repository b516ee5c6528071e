// TranslationChange: one change of a batch of translations. Texts are byte
// strings in the host character set.
#pragma once

#include <optional>
#include <string>

namespace tlumacz {

// One change of a batch of translations: the phrase's translation in the
// document set, or (translation nothing) removed. Phrase and translation in
// stored form; the document is trimmed where it is used.
struct TranslationChange {
  std::string document;
  std::string phrase;
  std::optional<std::string> translation;
  bool operator==(const TranslationChange&) const = default;
};

}  // namespace tlumacz
