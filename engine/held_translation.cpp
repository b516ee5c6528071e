// Looking up one phrase of a language file, in memory or on disk.
#include "engine/held_translation.hpp"

#include "engine/store_paths.hpp"
#include "engine/txt_engine.hpp"
#include "host/ini_file.hpp"
#include "host/value.hpp"

namespace tlumacz::engine {
namespace {

std::optional<std::string> entry(const host::IniFile& file, std::string_view document,
                                 std::string_view phrase) {
  const std::string_view section = host::trim(document);
  if (!file.contains(section, phrase)) return std::nullopt;
  return std::string(file.get(section, phrase));
}

}  // namespace

std::optional<std::string> held_translation(std::string_view language, std::string_view document,
                                            std::string_view phrase) {
  const host::IniFile* file = TXTENGINE().translationFile(language);
  return file ? entry(*file, document, phrase) : std::nullopt;
}

std::optional<std::string> translation_on_disk(std::string_view language, std::string_view document,
                                               std::string_view phrase) {
  const std::string_view name = host::trim(language);
  if (!is_language_name(name)) return std::nullopt;
  host::IniFile file;
  file.trim = false;  // as the file cache reads it
  if (!file.load(language_path(name))) return std::nullopt;
  return entry(file, document, phrase);
}

}  // namespace tlumacz::engine
