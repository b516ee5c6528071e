// The review marks in the file beside the store, and the test of a mark
// against the language file's translation.
#include "engine/review.hpp"

#include <string>

#include "engine/beside_store.hpp"
#include "engine/txt_engine.hpp"
#include "host/charset.hpp"
#include "host/value.hpp"

namespace tlumacz::engine {
namespace {

// Keeps marks as pairs of phrase and marked translation, and judges each by comparing its value
// with what the language file gives now. Marking and confirming both gather a list of key changes,
// add removals for marks that went stale, and save the list once. Listing only reads: it passes
// over stale marks and leaves them in the file.
constexpr std::string_view kFile = "review.ini";

std::string language_part(std::string_view language) {
  return host::lower_case(host::trim(language)) + "\\";
}

// Only the language is put in small letters; the document keeps its case, so " PL " and " Faktura
// " give "pl\Faktura".
std::string section_of(std::string_view language, std::string_view document) {
  return language_part(language) + std::string(host::trim(document));
}

// The translation of the phrase that the language file holds now.
std::string_view current(std::string_view language, std::string_view document,
                         std::string_view phrase) {
  const host::IniFile* file = TXTENGINE().translationFile(language);
  // With no language file the answer is empty, which differs from every mark that has a value.
  return file ? file->get(host::trim(document), phrase) : std::string_view();
}

// Removals of the marks of the file that no longer hold, for any language.
void drop_stale(const host::IniFile& marks, std::vector<KeyChange>& changes) {
  for (const std::string& section : marks.sections()) {
    // The first backslash ends the language, so a document may hold others: "pl\a\b" is language
    // "pl", document "a\b".
    const std::size_t split = section.find('\\');
    if (split == std::string::npos) continue;
    const std::string_view language = std::string_view(section).substr(0, split);
    const std::string_view document = std::string_view(section).substr(split + 1);
    marks.for_each(section, [&](std::string_view phrase, std::string_view marked) {
      if (current(language, document, phrase) != marked) {
        changes.push_back({KeyChange::Kind::remove, section, std::string(phrase), ""});
      }
    });
  }
}

bool save_with_stale_dropped(std::vector<KeyChange> changes) {
  drop_stale(load_beside(kFile), changes);
  return save_beside(kFile, changes);
}

}  // namespace

bool mark_for_review(std::string_view language, std::span<const TranslationChange> changes) {
  std::vector<KeyChange> marks;
  for (const TranslationChange& change : changes) {
    if (!change.translation) continue;
    marks.push_back({KeyChange::Kind::set, section_of(language, change.document), change.phrase,
                     *change.translation});
  }
  if (marks.empty()) return true;
  std::vector<KeyChange> all;
  drop_stale(load_beside(kFile), all);
  // The new marks follow the removals: a phrase whose old mark went stale may be in both, and its
  // set must come last.
  all.insert(all.end(), marks.begin(), marks.end());
  return save_beside(kFile, all);
}

bool confirm_review(std::string_view language, std::span<const TranslationChange> changes) {
  const host::IniFile marks = load_beside(kFile);
  std::vector<KeyChange> removals;
  for (const TranslationChange& change : changes) {
    const std::string section = section_of(language, change.document);
    // A phrase without a mark asks for no removal; when none has one, nothing is saved and stale
    // marks stay.
    if (marks.get(section, change.phrase).empty()) continue;
    removals.push_back({KeyChange::Kind::remove, section, change.phrase, ""});
  }
  if (removals.empty()) return true;
  return save_with_stale_dropped(std::move(removals));
}

std::vector<TranslationChange> review_marks(std::string_view language) {
  const host::IniFile marks = load_beside(kFile);
  // The prefix ends in the backslash, so "pl" does not take in a section of "pl2".
  const std::string prefix = language_part(language);
  std::vector<TranslationChange> holding;
  for (const std::string& section : marks.sections()) {
    if (!section.starts_with(prefix)) continue;
    const std::string document = section.substr(prefix.size());
    marks.for_each(section, [&](std::string_view phrase, std::string_view marked) {
      // An empty mark is passed over first, as it would equal the empty answer for a missing
      // language file.
      if (!host::is_empty(marked) && current(language, document, phrase) == marked) {
        holding.push_back({document, std::string(phrase), std::string(marked)});
      }
    });
  }
  return holding;
}

}  // namespace tlumacz::engine
