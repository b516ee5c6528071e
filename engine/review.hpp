// The marks "to review": translations that a tool set without a person's
// word (applied suggestions, fuzzy entries taken from a PO file, a similar
// phrase's translation taken), kept for every user of the store beside its
// files, in ".tlumacz\review.ini": a section per language and document (the
// language's trimmed name in small letters, "\", the trimmed document), the
// phrase as key, and the translation marked as value. A mark holds only
// while the phrase's translation is still the one marked, so a translation
// changed by anyone, through any program, is no longer to review; the marks
// that no longer hold are dropped whenever the file is saved.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "tlumacz/translation_change.hpp"

namespace tlumacz::engine {

// Marks the translations that the changes set (those that remove one are
// passed over). False when the save failed.
bool mark_for_review(std::string_view language, std::span<const TranslationChange> changes);

// Drops the marks of the changes' phrases: their translations were
// confirmed or changed. False when the save failed.
bool confirm_review(std::string_view language, std::span<const TranslationChange> changes);

// The marks of the language that hold: the translation marked is still the
// language file's translation of the phrase (as this process has it).
// Documents trimmed; each change's translation is the one marked.
std::vector<TranslationChange> review_marks(std::string_view language);

}  // namespace tlumacz::engine
