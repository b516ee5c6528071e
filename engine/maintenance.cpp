// Setting and removing single translations in a language file.
#include "engine/txt_engine.hpp"

#include "engine/store_paths.hpp"
#include "host/charset.hpp"
#include "host/messages.hpp"
#include "host/value.hpp"

namespace tlumacz::engine {

void TxtEngine::addTranslation(std::string_view language, std::string_view document,
                               std::string_view phrase, std::string_view translation) {
  host::IniFile* file = getTranslationFile(language);
  if (!file) return;
  file->update(host::trim(document), phrase, translation);
  saveLanguageFile(*file, language);
}

void TxtEngine::deleteTranslation(std::string_view language, std::string_view document,
                                  std::string_view phrase) {
  host::IniFile* file = getTranslationFile(language);
  if (!file) return;
  file->delete_key(host::trim(document), phrase);
  saveLanguageFile(*file, language);
}

// People typed these translations, so the file reaches the disk before it
// replaces the old one, and a failure is shown.
void TxtEngine::saveLanguageFile(host::IniFile& file, std::string_view language) {
  language = host::trim(language);
  const host::Status saved = file.save(language_path(language), {.sync = true});
  if (saved) return;
  host::Niepowodzenie(host::literal("Nie udało się zapisać pliku języka \"") +
                      std::string(language) + "\": " + host::host_text_or_bytes(saved.cause()));
}

}  // namespace tlumacz::engine
