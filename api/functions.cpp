// The exported functions of the C++ interface: accessors, batches, the
// language list, the translation of one text of a printout and the engine's
// class methods.
#include <utility>

#include "engine/label.hpp"
#include "engine/suggestions.hpp"
#include "engine/txt_engine.hpp"
#include "host/value.hpp"
#include "tlumacz/store.hpp"
#include "tlumacz/tlumacz.hpp"

namespace tlumacz {
namespace {

using engine::TXTENGINE;
using engine::TxtEngine;

// Returns the variable as it stands after the call: the new text when one was given, the unchanged
// one otherwise. A call without a text is thus a plain read.
Value assign_if_text(std::string& variable, const Value& value) {
  if (value.is_text()) variable = value.text();
  return Value(variable);
}

// Takes the vector by value so that the names can be moved into the array instead of copied.
Value texts(std::vector<std::string> names) {
  Array array;
  array.reserve(names.size());
  for (auto& name : names) array.emplace_back(std::move(name));
  return Value(std::move(array));
}

// A language or document argument counts only when it is a non-blank text.
bool given(const Value& value) { return value.is_text() && !host::is_empty(value.text()); }

// Sets the engine's current language and document for one call and puts the
// previous values back when the call ends, however it ends.
class CallSettings {
 public:
  explicit CallSettings(TxtEngine& engine) : engine_(engine) {}
  // Restores only what was set. The flags are needed because an empty previous value is a valid
  // one to restore and so cannot serve as a mark for "not changed".
  ~CallSettings() {
    if (language_changed_) engine_.cLanguage = std::move(previous_language_);
    if (document_changed_) engine_.cDocument = std::move(previous_document_);
  }
  // A copy would put the previous values back a second time, so copying is ruled out.
  CallSettings(const CallSettings&) = delete;
  CallSettings& operator=(const CallSettings&) = delete;

  void set_language(const std::string& language) {
    // Call each setter at most once per object: a second call would replace the saved value with
    // the one set by the first, and the original would be lost.
    previous_language_ = std::exchange(engine_.cLanguage, language);
    language_changed_ = true;
  }
  void set_document(const std::string& document) {
    previous_document_ = std::exchange(engine_.cDocument, document);
    document_changed_ = true;
  }

 private:
  TxtEngine& engine_;
  bool language_changed_ = false;
  bool document_changed_ = false;
  std::string previous_language_;
  std::string previous_document_;
};

}  // namespace

Value TXTDOCUMENT(const Value& document) {
  TxtEngine& engine = TXTENGINE();
  // Copied before the assignment, because the result is the old document, unlike TXTLANGUAGE,
  // which returns the new value. With "Paragon" current, TXTDOCUMENT("Faktura") returns "Paragon",
  // which the caller can pass back later to restore it.
  Value previous(engine.cDocument);
  if (document.is_text()) engine.cDocument = document.text();
  return previous;
}

Value TXTLANGUAGE(const Value& language) { return assign_if_text(TXTENGINE().cLanguage, language); }

Value TXTUILANGUAGE(const Value& language) {
  return assign_if_text(TXTENGINE().cUILanguage, language);
}

Value TXTBEGIN() {
  TXTENGINE().beginTranslation();
  return Value(Nothing{});
}

Value TXTEND() {
  TXTENGINE().endTranslation();
  return Value(Nothing{});
}

Value TXTLANGUAGES() { return texts(TXTENGINE().getLanguages()); }

Value TXTTRANSLATE(const Value& text, const Value& translate, const Value& language,
                   const Value& document) {
  if (!text.is_text()) return text;
  // Only a logical false switches the translation off; a missing switch or a value of another kind
  // lets it go on.
  if (translate.is_logical() && !translate.logical()) return text;
  TxtEngine& engine = TXTENGINE();
  // Lives until the function has returned, so translate below sees the language and document of
  // this call, and the engine gets its own back even if translate throws.
  CallSettings settings(engine);
  if (given(language)) settings.set_language(language.text());
  if (given(document)) settings.set_document(document.text());
  // Asked after the settings are applied, so a document given in the call is enough even when the
  // engine has no current one. With neither, the text comes back unchanged.
  if (host::is_empty(engine.cDocument)) return text;
  const std::string_view whole = text.text();
  // Separates a label's ending from its phrase. "Uwagi: " is split at 5 into the phrase "Uwagi"
  // and the suffix ": ", so one stored phrase serves the text with and without the colon.
  const std::size_t split = engine::label_suffix_start(whole);
  return Value(engine.translate(engine.cLanguage, engine.cDocument, whole.substr(0, split),
                                whole.substr(split)));
}

namespace txtengine {
namespace {

// The view points into the Value, so it must not be kept longer than the Value lives.
std::string_view text_or_empty(const Value& value) {
  return value.is_text() ? std::string_view(value.text()) : std::string_view();
}

}  // namespace

// The kind of the third argument decides the kind of the result: a text gives one translated text,
// and anything else gives an array with a row for each phrase of the document.
Value translate(const Value& language, const Value& document, const Value& text) {
  TxtEngine& engine = TXTENGINE();
  if (text.is_text()) {
    return Value(engine.translate(text_or_empty(language), text_or_empty(document), text.text()));
  }
  Array rows;
  for (PhraseRow& row : engine.translate(text_or_empty(language), text_or_empty(document))) {
    // The order within a row is fixed, as readers take the fields by position: 0 phrase, 1
    // translation, 2 default translation.
    rows.emplace_back(Array{Value(std::move(row.phrase)), Value(std::move(row.translation)),
                            Value(std::move(row.default_translation))});
  }
  return Value(std::move(rows));
}

void addTranslation(std::string_view language, std::string_view document,
                    std::string_view phrase, std::string_view translation) {
  TXTENGINE().addTranslation(language, document, phrase, translation);
}

void deleteTranslation(std::string_view language, std::string_view document,
                       std::string_view phrase) {
  TXTENGINE().deleteTranslation(language, document, phrase);
}

bool updateTranslations(std::string_view language, std::span<const TranslationChange> changes) {
  return TXTENGINE().updateTranslations(language, changes);
}

std::vector<PhraseSuggestions> suggestions(std::string_view language, std::string_view document,
                                           const Value& phrase, int minSimilarity) {
  // Without a phrase the engine goes through the whole document and may return several entries;
  // with one, the result below has a single entry or none.
  if (!phrase.is_text()) return engine::suggestions(language, document, minSimilarity);
  std::vector<Suggestion> offered =
      engine::suggestions(language, document, phrase.text(), minSimilarity);
  // A phrase with nothing to offer gives an empty result and not an entry without suggestions, so
  // a caller who finds an entry here can read its first suggestion.
  if (offered.empty()) return {};
  return {{std::string(host::trim(document)), phrase.text(), std::move(offered)}};
}

Value getLanguages() { return texts(TXTENGINE().getLanguages()); }
bool addLanguage(std::string_view language) { return TXTENGINE().addLanguage(language); }
bool deleteLanguage(std::string_view language) { return TXTENGINE().deleteLanguage(language); }
void beginTranslation() { TXTENGINE().beginTranslation(); }
void endTranslation() { TXTENGINE().endTranslation(); }

}  // namespace txtengine
}  // namespace tlumacz
