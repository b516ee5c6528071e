// The language registry: the language files of the store.
#include "engine/store_paths.hpp"
#include "engine/txt_engine.hpp"
#include "host/charset.hpp"
#include "host/collation.hpp"
#include "host/file_system.hpp"
#include "host/messages.hpp"
#include "host/value.hpp"

namespace tlumacz::engine {
namespace {

std::string refused_name_message(std::string_view verb, std::string_view name) {
  return host::literal("Nie można ") + host::literal(verb) + host::literal(" języka o nazwie \"") +
         std::string(name) + "\".";
}

// Returns false, with the failure message, when the name may not be a
// language: the structure file's name, or a name that reaches no store file.
bool accept_language_name(std::string_view name, std::string_view verb) {
  if (name.empty()) {
    host::Niepowodzenie(host::literal("Nie można ") + host::literal(verb) +
                        host::literal(" języka bez nazwy."));
    return false;
  }
  if (is_structure_name(name)) {
    host::Niepowodzenie(refused_name_message(verb, "Struktura"));
    return false;
  }
  if (!is_safe_language_name(name)) {
    host::Niepowodzenie(refused_name_message(verb, name) +
                        host::literal(" Nazwa nie może zawierać znaków \\ / : * ? \" < > | ani "
                                      "znaków sterujących, być nazwą \"..\" ani nazwą urządzenia."));
    return false;
  }
  return true;
}

// The failures of a change of a language file begin so, and go on with the
// name and the cause.
constexpr std::string_view kCannotCreate = "Nie udało się utworzyć pliku języka \"";
constexpr std::string_view kCannotDelete = "Nie udało się usunąć pliku języka \"";

// The languages of the store (getLanguages) in the order the directory
// lists their files; none where the store root cannot be used.
std::vector<std::string> listed_languages(bool root_usable) {
  std::vector<std::string> names;
  bool has_english = false;
  const std::vector<std::string> files =
      root_usable ? host::file_system().list_files(language_mask()) : std::vector<std::string>();
  for (std::string file : files) {
    if (file.size() < 4) continue;
    file.resize(file.size() - 4);
    // A file that no language name reaches (the structure file in any
    // spelling, the empty name, an unsafe name) is not a language.
    if (!is_language_name(host::trim(file))) continue;
    has_english = has_english || host::ascii_lower(host::trim(file)) == "angielski";
    names.push_back(std::move(file));
  }
  if (!has_english) names.emplace_back("angielski");
  return names;
}

}  // namespace

std::vector<std::string> TxtEngine::getLanguages() {
  std::vector<std::string> names = listed_languages(useStoreRoot());
  host::sort_polish(names);
  return names;
}

// Without the sort: a test of one name needs no collator.
bool TxtEngine::listsLanguage(std::string_view language) {
  const std::string wanted = host::fold_case(host::trim(language));
  for (const std::string& name : listed_languages(useStoreRoot())) {
    if (host::fold_case(host::trim(name)) == wanted) return true;
  }
  return false;
}

bool TxtEngine::hasLanguageFile(std::string_view language) {
  return listsLanguage(language) && getTranslationFile(language);
}

bool TxtEngine::addLanguage(std::string_view language) {
  const bool usable = useStoreRoot();
  const std::string_view name = host::trim(language);
  if (!accept_language_name(name, "dodać")) return false;
  if (!usable) return refuseLanguageChange(kCannotCreate, name);
  const std::string path = language_path(name);
  // A file that exists already keeps its translations.
  if (host::file_system().file_exists(path)) return true;
  // Written like every store file, so that a file that another process made
  // meanwhile only gets the key, and a path that holds something other than
  // a file is left alone.
  const host::IniFile fresh;
  const KeyChange settings{KeyChange::Kind::set, "Ustawienia", host::literal("Język"),
                           std::string(name)};
  const SaveOutcome saved = save_merged(path, fresh, {&settings, 1}, {}, {.sync = true}, WhenMissing::create);
  if (saved) {
    root_->deleted_here_.erase(host::fold_case(path));
    return true;
  }
  host::Niepowodzenie(host::literal(kCannotCreate) + std::string(name) +
                      "\": " + host::host_text_or_bytes(saved.status.cause()));
  return false;
}

bool TxtEngine::deleteLanguage(std::string_view language) {
  const bool usable = useStoreRoot();
  const std::string_view name = host::trim(language);
  if (!accept_language_name(name, "usunąć")) return false;
  if (!usable) return refuseLanguageChange(kCannotDelete, name);
  const std::string path = language_path(name);
  if (!host::file_system().path_exists(path)) return true;
  StoreLock lock;  // not while another process rewrites the file
  const host::Status deleted = lock ? host::file_system().delete_file(path) : lock.status();
  if (deleted) {
    root_->deleted_here_.insert(host::fold_case(path));
    return true;
  }
  host::Niepowodzenie(host::literal(kCannotDelete) + std::string(name) +
                      "\": " + host::host_text_or_bytes(deleted.cause()));
  return false;
}

// The failure of a change of a language file in a refused store root.
bool TxtEngine::refuseLanguageChange(std::string_view failed, std::string_view name) {
  host::Niepowodzenie(host::literal(failed) + std::string(name) + "\": " + store_root_refusal(root_->path()));
  return false;
}

}  // namespace tlumacz::engine
