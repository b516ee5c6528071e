// Text translation and the recording of missing phrases.
#include "engine/txt_engine.hpp"

#include <algorithm>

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
  FileView language_file = host::is_empty(language) ? FileView() : lookupFile(language, kLanguageFile);

  if (host::StartsWith(text, "!")) {
    return std::string(text.size() == 1 ? text : text.substr(1)).append(suffix);
  }

  const StoredKey stored(text);
  const std::string_view key = stored.view();
  if (host::is_empty(language)) {
    FileView defaults = lookupFile("", kDefaultFile);
    std::string_view value = lookUp(defaults, "", kDefaultFile, document, key);
    return from_stored(host::is_empty(value) ? key : value, suffix);
  }

  std::string_view value = lookUp(language_file, language, kLanguageFile, document, key);
  if (host::is_empty(value)) {
    FileView defaults = lookupFile(language, kDefaultFile);
    value = lookUp(defaults, language, kDefaultFile, document, key);
  }
  if (!host::is_empty(value)) return from_stored(value, suffix);

  addStructure(document, key);
  if (!host::is_empty(key)) aNotTranslated.add(key);
  return from_stored(key, suffix);
}

void TxtEngine::addStructure(std::string_view document, std::string_view phrase) {
  if (document == "ui") return;
  host::IniFile& structure_file = structure();
  if (!host::is_empty(structure_file.get(document, phrase))) return;
  structure_file.update(document, phrase, "?");
  unsaved_structure_.push_back({KeyChange::Kind::add, std::string(document), std::string(phrase), "?"});
  saveStructure();
}

namespace {

// The structure file is saved whole again when appends have put at least
// this many bytes of repeated sections into it, and a quarter of it is such.
constexpr std::uint64_t kCompactAfter = 16 * 1024;

}  // namespace

// A new phrase costs a few appended lines, whatever the size of the file.
// The first phrase of a process saves the file whole (reading it first, so
// that every process's lines stay); from then on, while the file is as this
// process left it, a phrase of the last section or of a new one is appended
// exactly as the whole save would write it, so the bytes stay the same. A
// phrase of an earlier section is appended under its section line again (a
// section that comes again gets the keys of both, so every reader sees the
// same keys), and when such repeats make up a quarter of the file, the next
// phrase saves it whole, which compacts it: so a phrase costs O(1) on
// average. When another process has written the file meanwhile, the next
// phrase saves it whole. A crash may lose the lines being appended, never the
// file. The structure file only lists phrases met without a translation, so
// it is not flushed; a failed write keeps the phrases for the next one.
void TxtEngine::saveStructure() {
  StoreLock lock;
  if (!lock) return;
  StructureOnDisk& disk = structure_disk_;
  const std::string path = structure_path();
  const bool compact = disk.repeated_bytes >= kCompactAfter && disk.repeated_bytes * 4 >= disk.size;
  if (disk.appender && disk.path == path && !compact && appendStructure()) {
    unsaved_structure_.clear();
    return;
  }
  host::IniFile merged;
  if (!save_merged(path, structure(), unsaved_structure_, {}, {.sync = false, .regular_only = true},
                   &merged)) {
    return;
  }
  unsaved_structure_.clear();
  disk = StructureOnDisk();
  const std::vector<std::string> sections = merged.sections();
  if (sections.empty() || !host::file_system().open_appender(path, disk.appender)) {
    disk.appender.reset();
    return;
  }
  disk.path = path;
  disk.file_id = disk.appender->file_id();
  disk.size = disk.appender->opened_size();
  disk.sections.insert(sections.begin(), sections.end());
  disk.last_section = sections.back();
}

// Appends unsaved_structure_; false, with nothing written, when the file is
// no longer as this process left it or cannot be appended to.
bool TxtEngine::appendStructure() {
  StructureOnDisk& disk = structure_disk_;
  std::uint64_t size_after = 0;
  std::vector<std::string> new_sections;
  std::string last_section = disk.last_section;
  std::uint64_t repeated_bytes = disk.repeated_bytes;
  bool unchanged = false;
  auto lines = [&](const host::AppendPoint& at) {
    std::string out;
    unchanged = at.file_id == disk.file_id && at.size == disk.size && at.at_line_start;
    if (!unchanged) return out;
    for (const KeyChange& change : unsaved_structure_) {
      const bool same_section = change.section == last_section;
      if (!same_section) {
        const std::size_t start = out.size();
        out += "\r\n";
        host::IniFile::append_entry(out, change.section, change.key, change.value, true);
        const bool known = disk.sections.contains(change.section) ||
                           std::find(new_sections.begin(), new_sections.end(), change.section) !=
                               new_sections.end();
        if (known) {
          repeated_bytes += out.size() - start;
        } else {
          new_sections.push_back(change.section);
        }
        last_section = change.section;
      } else {
        host::IniFile::append_entry(out, change.section, change.key, change.value, false);
      }
    }
    return out;
  };
  if (!disk.appender->append(lines, &size_after) || !unchanged) return false;
  disk.size = size_after;
  for (std::string& section : new_sections) disk.sections.insert(std::move(section));
  disk.last_section = std::move(last_section);
  disk.repeated_bytes = repeated_bytes;
  return true;
}

}  // namespace tlumacz::engine
