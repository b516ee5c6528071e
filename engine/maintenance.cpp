// Setting and removing translations in a language file, one at a time or in
// a batch saved once.
#include "engine/txt_engine.hpp"

#include "engine/store_paths.hpp"
#include "host/charset.hpp"
#include "host/messages.hpp"
#include "host/value.hpp"

namespace tlumacz::engine {

// Changes the object in memory first and saves afterwards, so the new text stays visible in the
// listing even when the save fails. The document name is trimmed, the phrase and translation are
// kept as given.
void TxtEngine::addTranslation(std::string_view language, std::string_view document,
                               std::string_view phrase, std::string_view translation) {
  host::IniFile* file = getTranslationFile(language);
  if (!file) return;
  const std::string_view section = host::trim(document);
  file->update(section, phrase, translation);
  // Queued before saving: a failed save leaves the entry here, and the next save of the same file
  // object passes it on again.
  unsaved_[file].push_back(
      {KeyChange::Kind::set, std::string(section), std::string(phrase), std::string(translation)});
  saveLanguageFile(*file, language);
}

void TxtEngine::deleteTranslation(std::string_view language, std::string_view document,
                                  std::string_view phrase) {
  host::IniFile* file = getTranslationFile(language);
  if (!file) return;
  const std::string_view section = host::trim(document);
  file->delete_key(section, phrase);
  unsaved_[file].push_back({KeyChange::Kind::remove, std::string(section), std::string(phrase), {}});
  saveLanguageFile(*file, language);
}

// Works in the opposite order to addTranslation: the batch is saved first and reaches the object
// in memory after success. On failure the object is unchanged and the batch is not queued, so the
// caller has to submit it again.
bool TxtEngine::updateTranslations(std::string_view language,
                                   std::span<const TranslationChange> changes) {
  host::IniFile* file = getTranslationFile(language);
  if (!file) return false;
  std::vector<KeyChange> batch;
  batch.reserve(changes.size());
  for (const TranslationChange& change : changes) {
    // No translation means removal, whereas a present but empty one is still a set.
    batch.push_back({change.translation ? KeyChange::Kind::set : KeyChange::Kind::remove,
                     std::string(host::trim(change.document)), change.phrase,
                     change.translation.value_or("")});
  }
  if (!saveLanguageFile(*file, language, batch)) return false;
  apply_changes(*file, batch);
  return true;
}

// People typed these translations, so the file reaches the disk before it
// replaces the old one, and a failure is shown.
bool TxtEngine::saveLanguageFile(host::IniFile& file, std::string_view language,
                                 std::span<const KeyChange> more) {
  language = host::trim(language);
  // Earlier changes that failed to save go out together with this call's own. The queue is keyed
  // by the object's address, and the first use creates an empty one.
  std::vector<KeyChange>& unsaved = unsaved_[&file];
  const host::Status saved =
      save_merged(language_path(language), file, unsaved, more, {.sync = true, .regular_only = true});
  if (saved) {
    unsaved.clear();
    return true;
  }
  host::Niepowodzenie(host::literal("Nie udało się zapisać pliku języka \"") +
                      std::string(language) + "\": " + host::host_text_or_bytes(saved.cause()));
  return false;
}

}  // namespace tlumacz::engine
