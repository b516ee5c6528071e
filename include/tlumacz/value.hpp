// Value: the dynamically typed values that cross the exported interface
// (absent, nothing, logical, number, text, array); PhraseRow: one row of the
// editor's phrase listing, ListedPhrase the same row as views with what it
// leaves implicit, Coverage the counts of a listing; TranslationChange: one
// change of a batch; Suggestion and PhraseSuggestions: what the store offers
// for untranslated phrases. Texts are byte strings in the host character set.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tlumacz {

struct Absent {
  bool operator==(const Absent&) const = default;
};  // an argument that was not given
struct Nothing {
  bool operator==(const Nothing&) const = default;
};  // the host's nil

class Value;
using Array = std::vector<Value>;

class Value {
 public:
  Value() = default;  // absent
  Value(Nothing) : v_(Nothing{}) {}
  Value(bool b) : v_(b) {}
  Value(int n) : v_(static_cast<double>(n)) {}
  Value(double n) : v_(n) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(Array a) : v_(std::move(a)) {}

  bool is_absent() const { return std::holds_alternative<Absent>(v_); }
  bool is_nothing() const { return std::holds_alternative<Nothing>(v_); }
  bool is_logical() const { return std::holds_alternative<bool>(v_); }
  bool is_number() const { return std::holds_alternative<double>(v_); }
  bool is_text() const { return std::holds_alternative<std::string>(v_); }
  bool is_array() const { return std::holds_alternative<Array>(v_); }

  // Accessors; each requires the matching is_...() to be true.
  bool logical() const { return std::get<bool>(v_); }
  double number() const { return std::get<double>(v_); }
  const std::string& text() const { return std::get<std::string>(v_); }
  std::string& text() { return std::get<std::string>(v_); }
  const Array& array() const { return std::get<Array>(v_); }

  bool operator==(const Value&) const = default;

 private:
  std::variant<Absent, Nothing, bool, double, std::string, Array> v_;
};

// One row of the phrase listing: {phrase, translation, default translation},
// all in stored form (carriage returns as "^").
struct PhraseRow {
  std::string phrase;
  std::string translation;
  std::string default_translation;
  bool operator==(const PhraseRow&) const = default;
};

// A row of the phrase listing as views into the engine's objects, valid only
// while it is handed over. structure_only tells a row that only the structure
// file gives: its default translation "?" is then a mark, not a default
// translation.
struct ListedPhrase {
  std::string_view phrase;
  std::string_view translation;
  std::string_view default_translation;
  bool structure_only = false;
};

// The rows of a phrase listing by what a printout finds for their phrases (a
// text of blanks only counts as none).
struct Coverage {
  int translated = 0;    // a translation
  int default_only = 0;  // no translation, a default translation
  int missing = 0;       // neither; also a phrase known only from the structure file
  int total() const { return translated + default_only + missing; }
  bool operator==(const Coverage&) const = default;
};

// One change of a batch of translations: the phrase's translation in the
// document set, or (translation nothing) removed. Phrase and translation in
// stored form; the document is trimmed where it is used.
struct TranslationChange {
  std::string document;
  std::string phrase;
  std::optional<std::string> translation;
  bool operator==(const TranslationChange&) const = default;
};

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
