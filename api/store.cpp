// The store for tools that report on it and write it: the engine's answers
// passed on.
#include "tlumacz/store.hpp"

#include "engine/documents.hpp"
#include "engine/store_paths.hpp"
#include "engine/txt_engine.hpp"

namespace tlumacz::store {

using engine::TXTENGINE;

std::string storeRoot() { return engine::store_root(); }

bool listsLanguage(std::string_view language) { return TXTENGINE().listsLanguage(language); }

bool hasLanguageFile(std::string_view language) { return TXTENGINE().hasLanguageFile(language); }

std::vector<std::string> languageDocuments(std::string_view language) {
  return engine::languageDocuments(language);
}

void listPhrases(std::string_view language, std::string_view document,
                 const std::function<void(std::span<const ListedPhrase>)>& visit) {
  TXTENGINE().listPhrases(language, document, visit);
}

Coverage coverage(std::string_view language, std::string_view document) {
  return TXTENGINE().coverage(language, document);
}

std::string languageFileTranslation(std::string_view language, std::string_view document,
                                    std::string_view phrase) {
  const host::IniFile* file = TXTENGINE().translationFile(language);
  return file ? std::string(file->get(document, phrase)) : std::string();
}

std::size_t labelSuffixStart(std::string_view text) {
  std::size_t start = text.size();
  while (start > 0 && (text[start - 1] == ':' || text[start - 1] == ' ')) --start;
  return start;
}

}  // namespace tlumacz::store
