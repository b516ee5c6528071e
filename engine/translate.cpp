// Text translation and the recording of missing phrases.
#include "engine/txt_engine.hpp"

#include "engine/store_paths.hpp"
#include "host/helpers.hpp"
#include "host/value.hpp"

namespace tlumacz::engine {

std::string TxtEngine::translate(std::string_view language, std::string_view document,
                                 std::string_view text) {
  return translate(language, document, text, {});
}

namespace {

// The text as a key: itself unless it holds a carriage return.
class StoredKey {
 public:
  explicit StoredKey(std::string_view text) : key_(text) {
    if (text.find('\r') != std::string_view::npos) {
      converted_ = to_stored(text);
      key_ = converted_;
    }
  }
  std::string_view view() const { return key_; }

 private:
  std::string converted_;
  std::string_view key_;
};

}  // namespace

std::string TxtEngine::translate(std::string_view language, std::string_view document,
                                 std::string_view text, std::string_view suffix) {
  document = host::trim(document);
  language = host::trim(language);
  // The language file is fetched before the text is looked at, so a call
  // with a language caches its file whatever the text is.
  host::IniFile* language_file = host::is_empty(language) ? nullptr : getTranslationFile(language);

  if (host::StartsWith(text, "!")) {
    return std::string(text.size() == 1 ? text : text.substr(1)).append(suffix);
  }

  const StoredKey stored(text);
  const std::string_view key = stored.view();
  if (host::is_empty(language)) {
    host::IniFile* defaults = getDefaultFile("");
    std::string_view value = defaults ? defaults->get(document, key) : std::string_view();
    return from_stored(host::is_empty(value) ? key : value, suffix);
  }

  std::string_view value = language_file ? language_file->get(document, key) : std::string_view();
  if (host::is_empty(value)) {
    if (host::IniFile* defaults = getDefaultFile(language)) value = defaults->get(document, key);
  }
  if (!host::is_empty(value)) return from_stored(value, suffix);

  addStructure(document, key);
  if (!host::is_empty(key)) aNotTranslated.add(key);
  return from_stored(key, suffix);
}

void TxtEngine::addStructure(std::string_view document, std::string_view phrase) {
  if (document == "ui") return;
  if (!host::is_empty(oStructure.get(document, phrase))) return;
  oStructure.update(document, phrase, "?");
  unsaved_structure_.push_back({KeyChange::Kind::add, std::string(document), std::string(phrase), "?"});
  // The structure file only lists phrases met without a translation; a crash
  // may lose the newest of them, never the file, so it is not flushed. A
  // failed save keeps them for the next one.
  if (save_merged(structure_path(), oStructure, unsaved_structure_, {},
                  {.sync = false, .regular_only = true})) {
    unsaved_structure_.clear();
  }
}

}  // namespace tlumacz::engine
