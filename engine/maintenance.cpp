// Setting and removing translations in a language file, one at a time or in
// a batch saved once.
#include "engine/txt_engine.hpp"

#include "engine/store_paths.hpp"
#include "host/charset.hpp"
#include "host/messages.hpp"
#include "host/value.hpp"

namespace tlumacz::engine {

void TxtEngine::addTranslation(std::string_view language, std::string_view document,
                               std::string_view phrase, std::string_view translation) {
  useStoreRoot();
  host::IniFile* file = getTranslationFile(language);
  if (!file) return;
  changeLanguageFile(*file, language,
                     {KeyChange::Kind::set, std::string(host::trim(document)), std::string(phrase),
                      std::string(translation)});
}

void TxtEngine::deleteTranslation(std::string_view language, std::string_view document,
                                  std::string_view phrase) {
  useStoreRoot();
  host::IniFile* file = getTranslationFile(language);
  if (!file) return;
  changeLanguageFile(*file, language,
                     {KeyChange::Kind::remove, std::string(host::trim(document)), std::string(phrase), {}});
}

// A save that failed keeps the change in memory, and the next save of the
// file carries it; a refused one (the file cannot be read whole, or another
// process deleted it) changes nothing, as for a language without a file.
void TxtEngine::changeLanguageFile(host::IniFile& file, std::string_view language,
                                   const KeyChange& change) {
  const SaveOutcome saved = saveLanguageFile(file, language, {&change, 1});
  if (saved.refused) return;
  apply_changes(file, {&change, 1});
  if (!saved) root_->unsaved_[&file].push_back(change);
}

bool TxtEngine::updateTranslations(std::string_view language,
                                   std::span<const TranslationChange> changes) {
  useStoreRoot();
  host::IniFile* file = getTranslationFile(language);
  if (!file) return false;
  std::vector<KeyChange> batch;
  batch.reserve(changes.size());
  for (const TranslationChange& change : changes) {
    batch.push_back({change.translation ? KeyChange::Kind::set : KeyChange::Kind::remove,
                     std::string(host::trim(change.document)), change.phrase,
                     change.translation.value_or("")});
  }
  if (!saveLanguageFile(*file, language, batch)) return false;
  apply_changes(*file, batch);
  return true;
}

// People typed these translations, so the file reaches the disk before it
// replaces the old one, and a failure is shown. A missing file is made again
// only when this process deleted it: another process's deletion stands.
SaveOutcome TxtEngine::saveLanguageFile(host::IniFile& file, std::string_view language,
                                        std::span<const KeyChange> more) {
  language = host::trim(language);
  std::vector<KeyChange>& unsaved = root_->unsaved_[&file];
  const std::string path = language_path(language);
  const std::string folded_path = host::fold_case(path);
  const WhenMissing missing =
      root_->deleted_here_.contains(folded_path) ? WhenMissing::create : WhenMissing::refuse;
  SaveOutcome saved = save_merged(path, file, unsaved, more, {.sync = true}, missing);
  if (saved) {
    unsaved.clear();
    root_->deleted_here_.erase(folded_path);
    return saved;
  }
  host::Niepowodzenie(host::literal("Nie udało się zapisać pliku języka \"") +
                      std::string(language) + "\": " + host::host_text_or_bytes(saved.status.cause()));
  return saved;
}

}  // namespace tlumacz::engine
