// The C interface: plain texts in and out, every call guarded so that no
// exception crosses it.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "host/c_boundary.hpp"
#include "host/charset.hpp"
#include "host/environment.hpp"
#include "host/messages.hpp"
#include "tlumacz/tlumacz.h"
#include "tlumacz/tlumacz.hpp"

namespace {

using tlumacz::Value;

using tlumacz::host::guarded;
using tlumacz::host::guarded_void;
// Turns C strings into string views for the calls that take views; arg below is used where a null
// pointer has to stay apart from an empty text.
constexpr auto view = tlumacz::host::c_view;
// Every text made with this ends up in std::free, through tlumacz_free or the free functions
// below, so the copies must come from the malloc family and not from new.
constexpr auto copy = tlumacz::host::c_copy;

// A null pointer becomes a Value that is not text, while "" becomes an empty text. The functions
// that ask is_text() rely on the difference: TXTDOCUMENT(NULL) only reads the current document,
// TXTDOCUMENT("") sets it to an empty one.
Value arg(const char* text) { return text ? Value(text) : Value(); }

// A value that is not text is copied as "", so a null from the text functions that use this means
// that the call failed. TXTTRANSLATE(NULL, ...) therefore gives an empty text, not null.
char* copy_text(const Value& value) { return copy(value.is_text() ? value.text() : ""); }

// Asks for one zeroed slot more than count: 3 texts get 4 slots, the last one null. Even an empty
// list then has an array, and slots not yet filled are null, which std::free ignores.
char** copy_array(std::size_t count) {
  auto** items = static_cast<char**>(std::calloc(count + 1, sizeof(char*)));
  if (!items) throw std::bad_alloc();
  return items;
}

// Takes a null array, since a copy may fail before its array is made. The count may be less than
// the number of texts meant to be there, but never more than the slots that copy_array made.
void free_array(char** items, std::size_t count) {
  if (!items) return;
  for (std::size_t i = 0; i < count; ++i) std::free(items[i]);
  std::free(items);
}

// The value must hold an array. The caller owns the list and everything in it, and releases all of
// it with tlumacz_list_free.
tlumacz_list* copy_list(const Value& value) {
  const tlumacz::Array& array = value.array();
  auto* list = static_cast<tlumacz_list*>(std::calloc(1, sizeof(tlumacz_list)));
  if (!list) throw std::bad_alloc();
  try {
    list->items = copy_array(array.size());
    // An assignment evaluates its right side first, so count grows only after the copy has
    // succeeded. If the third copy throws, count is 2 and the handler frees exactly the two
    // finished texts.
    for (const Value& item : array) list->items[list->count++] = copy_text(item);
  } catch (...) {
    tlumacz_list_free(list);
    throw;
  }
  return list;
}

// Turns rows into three parallel arrays with one index. Each row must be an array of at least
// three texts in the order phrase, translation, default translation, which is how
// txtengine::translate builds them.
tlumacz_rows* copy_rows(const Value& value) {
  const tlumacz::Array& array = value.array();
  auto* rows = static_cast<tlumacz_rows*>(std::calloc(1, sizeof(tlumacz_rows)));
  if (!rows) throw std::bad_alloc();
  try {
    // If one of these three calls throws, count is still 0 and the pointers not yet set are null
    // from calloc, so the handler can pass all three to free_array.
    rows->phrase = copy_array(array.size());
    rows->translation = copy_array(array.size());
    rows->default_translation = copy_array(array.size());
    for (const Value& row : array) {
      rows->phrase[rows->count] = copy_text(row.array()[0]);
      rows->translation[rows->count] = copy_text(row.array()[1]);
      rows->default_translation[rows->count] = copy_text(row.array()[2]);
      ++rows->count;
    }
  } catch (...) {
    // A row is counted only when whole; free the partial one too.
    const std::size_t n = rows->count + 1;
    rows->count = 0;
    // With one whole row and a throw while copying the second translation, n is 2: phrase[1] is
    // freed and the two null slots beside it do no harm. The extra slot of copy_array keeps index
    // n - 1 within the array even when there are no rows.
    free_array(rows->phrase, n);
    free_array(rows->translation, n);
    free_array(rows->default_translation, n);
    std::free(rows);
    throw;
  }
  return rows;
}

// Calloc'd, so that a set freed half made frees only what was made.
template <class T>
T* zeroed(std::size_t count) {
  // calloc may answer a request for no elements with null, which would look like lack of memory
  // here, so a count of 0 still asks for one element.
  auto* items = static_cast<T*>(std::calloc(count ? count : 1, sizeof(T)));
  if (!items) throw std::bad_alloc();
  return items;
}

// Frees what the phrase points to but not the phrase itself, which is an element of the phrases
// array and goes with it in tlumacz_suggestions_free.
void free_suggestions(tlumacz_phrase_suggestions& phrase) {
  std::free(phrase.document);
  std::free(phrase.phrase);
  for (std::size_t i = 0; phrase.suggestions && i < phrase.count; ++i) {
    tlumacz_suggestion& suggestion = phrase.suggestions[i];
    std::free(suggestion.translation);
    std::free(suggestion.source);
    free_array(suggestion.documents.items, suggestion.documents.count);
  }
  std::free(phrase.suggestions);
}

// Each count is set when its array is made, before the array is filled.
tlumacz_suggestions* copy_suggestions(const std::vector<tlumacz::PhraseSuggestions>& found) {
  // One handler serves all three levels of nesting. Whatever was not reached when a copy threw is
  // still zero, so tlumacz_suggestions_free finds null pointers and zero counts there and passes
  // over them.
  auto* out = zeroed<tlumacz_suggestions>(1);
  try {
    out->phrases = zeroed<tlumacz_phrase_suggestions>(found.size());
    out->count = found.size();
    for (std::size_t p = 0; p < found.size(); ++p) {
      tlumacz_phrase_suggestions& phrase = out->phrases[p];
      phrase.document = copy(found[p].document);
      phrase.phrase = copy(found[p].phrase);
      phrase.suggestions = zeroed<tlumacz_suggestion>(found[p].suggestions.size());
      phrase.count = found[p].suggestions.size();
      for (std::size_t s = 0; s < phrase.count; ++s) {
        const tlumacz::Suggestion& suggestion = found[p].suggestions[s];
        tlumacz_suggestion& to = phrase.suggestions[s];
        to.exact = suggestion.exact ? 1 : 0;
        to.translation = copy(suggestion.translation);
        to.similarity = suggestion.similarity;
        to.source = copy(suggestion.source);
        to.documents.items = copy_array(suggestion.documents.size());
        to.documents.count = suggestion.documents.size();
        for (std::size_t d = 0; d < to.documents.count; ++d) {
          to.documents.items[d] = copy(suggestion.documents[d]);
        }
      }
    }
  } catch (...) {
    tlumacz_suggestions_free(out);
    throw;
  }
  return out;
}

// Forwards the library's messages to the host's callbacks.
class CallbackSink : public tlumacz::host::MessageSink {
 public:
  // Copies the struct of callbacks, so the host may drop its own struct after installing it. The
  // context and the functions it points to must last as long as the handler is installed.
  explicit CallbackSink(const tlumacz_message_handler& handler) : handler_(handler) {}
  void failure(std::string_view message) override {
    // Each kind of message falls back by itself, so a host may set only the callbacks it wants and
    // leave the others null.
    if (!handler_.failure) return fallback().failure(message);
    // A string_view need not end in a zero byte, so a temporary string supplies one. It lives only
    // until the callback returns, and a host that wants to keep the text must copy it.
    handler_.failure(handler_.context, std::string(message).c_str());
  }
  bool question(std::string_view question) override {
    if (!handler_.question) return fallback().question(question);
    // Any non-zero answer from the host counts as yes.
    return handler_.question(handler_.context, std::string(question).c_str()) != 0;
  }
  void notice(std::string_view heading, std::string_view message) override {
    if (!handler_.notice) return fallback().notice(heading, message);
    handler_.notice(handler_.context, std::string(heading).c_str(), std::string(message).c_str());
  }

 private:
  static tlumacz::host::MessageSink& fallback() { return tlumacz::host::default_message_sink(); }
  tlumacz_message_handler handler_;
};

// Owns the sink that set_message_sink knows only by a raw pointer, so the sink must be taken out
// of use there before it is destroyed or replaced here.
std::unique_ptr<CallbackSink> installed_sink;

}  // namespace

extern "C" {

// Returns the document that was current before the call, as a copy the caller releases with
// tlumacz_free. The null handed to guarded is the answer when the call throws.
char* TXTDOCUMENT(const char* document) {
  return guarded([&] { return copy_text(tlumacz::TXTDOCUMENT(arg(document))); }, (char*)nullptr);
}

char* TXTLANGUAGE(const char* language) {
  return guarded([&] { return copy_text(tlumacz::TXTLANGUAGE(arg(language))); }, (char*)nullptr);
}

char* TXTUILANGUAGE(const char* language) {
  return guarded([&] { return copy_text(tlumacz::TXTUILANGUAGE(arg(language))); },
                 (char*)nullptr);
}

void TXTBEGIN(void) {
  guarded_void([] { tlumacz::TXTBEGIN(); });
}

void TXTEND(void) {
  guarded_void([] { tlumacz::TXTEND(); });
}

tlumacz_list* TXTLANGUAGES(void) {
  return guarded([] { return copy_list(tlumacz::TXTLANGUAGES()); }, (tlumacz_list*)nullptr);
}

char* TXTTRANSLATE(const char* text, int translate, const char* language, const char* document) {
  return guarded(
      [&] {
        // The switch has three states. Absent becomes an empty Value, 0 becomes false and other
        // numbers become true. TXTTRANSLATE skips the translation only for false, so absent works
        // like on.
        const Value on = translate == TLUMACZ_SWITCH_ABSENT ? Value() : Value(translate != 0);
        return copy_text(tlumacz::TXTTRANSLATE(arg(text), on, arg(language), arg(document)));
      },
      (char*)nullptr);
}

char* tlumacz_engine_translate(const char* language, const char* document, const char* text) {
  return guarded(
      [&] {
        // The text does not go through arg, because a null would then become a Value that is not
        // text. For such a value txtengine::translate lists the whole document, and copy_text
        // would turn that array into "".
        return copy_text(tlumacz::txtengine::translate(Value(view(language)),
                                                       Value(view(document)), Value(view(text))));
      },
      (char*)nullptr);
}

tlumacz_rows* tlumacz_engine_phrases(const char* language, const char* document) {
  return guarded(
      [&] {
        // With the third argument left out, translate returns an array of rows, the form that
        // copy_rows needs. A document without phrases gives a struct with count 0, while null
        // means a failure.
        return copy_rows(
            tlumacz::txtengine::translate(Value(view(language)), Value(view(document))));
      },
      (tlumacz_rows*)nullptr);
}

void tlumacz_engine_add_translation(const char* language, const char* document,
                                    const char* phrase, const char* translation) {
  guarded_void([&] {
    tlumacz::txtengine::addTranslation(view(language), view(document), view(phrase),
                                       view(translation));
  });
}

void tlumacz_engine_delete_translation(const char* language, const char* document,
                                       const char* phrase) {
  guarded_void([&] {
    tlumacz::txtengine::deleteTranslation(view(language), view(document), view(phrase));
  });
}

int tlumacz_engine_update_translations(const char* language,
                                       const tlumacz_translation_change* changes, size_t count) {
  return guarded(
      [&] {
        // The C structs are copied into a batch of owned strings. The changes pointer is read only
        // for indexes below count, so it is not touched when count is 0.
        std::vector<tlumacz::TranslationChange> batch;
        batch.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
          const tlumacz_translation_change& change = changes[i];
          // A null translation becomes nullopt and stays distinct from "", which is passed on as
          // an empty translation.
          batch.push_back({std::string(view(change.document)), std::string(view(change.phrase)),
                           change.translation ? std::optional<std::string>(change.translation)
                                              : std::nullopt});
        }
        // 0 stands both for an update the engine did not carry out and for an exception, so a
        // caller cannot tell the two apart from the result.
        return tlumacz::txtengine::updateTranslations(view(language), batch) ? 1 : 0;
      },
      0);
}

tlumacz_suggestions* tlumacz_engine_suggestions(const char* language, const char* document,
                                                const char* phrase) {
  return guarded(
      [&] {
        // Only the phrase goes through arg: a null one asks for suggestions for the whole
        // document, a text asks for that phrase alone.
        return copy_suggestions(
            tlumacz::txtengine::suggestions(view(language), view(document), arg(phrase)));
      },
      (tlumacz_suggestions*)nullptr);
}

tlumacz_list* tlumacz_engine_get_languages(void) {
  return guarded([] { return copy_list(tlumacz::txtengine::getLanguages()); },
                 (tlumacz_list*)nullptr);
}

int tlumacz_engine_add_language(const char* language) {
  return guarded([&] { return tlumacz::txtengine::addLanguage(view(language)) ? 1 : 0; }, 0);
}

int tlumacz_engine_delete_language(const char* language) {
  return guarded([&] { return tlumacz::txtengine::deleteLanguage(view(language)) ? 1 : 0; }, 0);
}

void tlumacz_engine_begin_translation(void) {
  guarded_void([] { tlumacz::txtengine::beginTranslation(); });
}

void tlumacz_engine_end_translation(void) {
  guarded_void([] { tlumacz::txtengine::endTranslation(); });
}

void tlumacz_set_public_variable(const char* name, const char* value) {
  guarded_void([&] {
    // A null value is stored as Nothing and not as an empty text, so that a variable can be told
    // apart from one set to "".
    tlumacz::host::set_public_variable(view(name),
                                       value ? Value(value) : Value(tlumacz::Nothing{}));
  });
}

char* tlumacz_public_variable(const char* name) {
  return guarded(
      [&]() -> char* {
        const Value value = tlumacz::host::public_variable(view(name));
        // Does not use copy_text, which would give "" for an unset variable. Here null means no
        // text under that name, or a failure, and "" means a variable that holds an empty text.
        return value.is_text() ? copy(value.text()) : nullptr;
      },
      (char*)nullptr);
}

int tlumacz_set_charset(const char* name) {
  return guarded(
      [&] {
        tlumacz::host::Charset charset;
        // An unknown name returns 0 before set_host_charset is reached, so the charset in use
        // stays as it was.
        if (!tlumacz::host::parse_charset(view(name), charset)) return 0;
        tlumacz::host::set_host_charset(charset);
        return 1;
      },
      0);
}

void tlumacz_set_message_handler(const tlumacz_message_handler* handler) {
  guarded_void([&] {
    // The order matters: the old sink is taken out of use first and destroyed next, so the library
    // never holds a pointer to a dead object. A null handler stops after that, and if building the
    // new sink throws, none of ours is left installed.
    tlumacz::host::set_message_sink(nullptr);
    installed_sink.reset();
    if (!handler) return;
    installed_sink = std::make_unique<CallbackSink>(*handler);
    tlumacz::host::set_message_sink(installed_sink.get());
  });
}

// Meant for single texts. Lists, rows and suggestions hold further allocations, which this call
// would leave behind, so they have free functions of their own.
void tlumacz_free(void* text) { std::free(text); }

// Also called by copy_list for a list whose copying failed, so items may be null or filled only up
// to count.
void tlumacz_list_free(tlumacz_list* list) {
  if (!list) return;
  free_array(list->items, list->count);
  std::free(list);
}

// One count serves all three columns, so it must cover whole rows only; copy_rows frees a broken
// last row itself.
void tlumacz_rows_free(tlumacz_rows* rows) {
  if (!rows) return;
  free_array(rows->phrase, rows->count);
  free_array(rows->translation, rows->count);
  free_array(rows->default_translation, rows->count);
  std::free(rows);
}

void tlumacz_suggestions_free(tlumacz_suggestions* suggestions) {
  if (!suggestions) return;
  // The null check covers a set whose phrases array was never made. The contents of each phrase go
  // before the array that holds the phrases, since the loop still reads from it.
  for (std::size_t i = 0; suggestions->phrases && i < suggestions->count; ++i) {
    free_suggestions(suggestions->phrases[i]);
  }
  std::free(suggestions->phrases);
  std::free(suggestions);
}

}  // extern "C"
