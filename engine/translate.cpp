// Text translation and the recording of missing phrases.
#include "engine/txt_engine.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <utility>

#include "engine/store_paths.hpp"
#include "engine/structure_repeats.hpp"
#include "host/charset.hpp"
#include "host/text_and_file_helpers.hpp"
#include "host/messages.hpp"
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
  useStoreRoot();
  document = host::trim(document);
  language = host::trim(language);
  // The language file is fetched before the text is looked at, so a call
  // with a language caches its file whatever the text is.
  StoreRoot& root = *root_;
  StoreRoot::FileView language_file =
      host::is_empty(language) ? StoreRoot::FileView() : root.lookupFile(language, StoreRoot::kLanguageFile);

  if (host::StartsWith(text, "!")) {
    return std::string(text.size() == 1 ? text : text.substr(1)).append(suffix);
  }

  const StoredKey stored(text);
  const std::string_view key = stored.view();
  if (host::is_empty(language)) {
    StoreRoot::FileView defaults = root.lookupFile("", StoreRoot::kDefaultFile);
    std::string_view value = root.lookUp(defaults, "", StoreRoot::kDefaultFile, document, key);
    return from_stored(host::is_empty(value) ? key : value, suffix);
  }

  std::string_view value = root.lookUp(language_file, language, StoreRoot::kLanguageFile, document, key);
  if (host::is_empty(value)) {
    StoreRoot::FileView defaults = root.lookupFile(language, StoreRoot::kDefaultFile);
    value = root.lookUp(defaults, language, StoreRoot::kDefaultFile, document, key);
  }
  if (!host::is_empty(value)) return from_stored(value, suffix);
  if (!recordMissing) return from_stored(key, suffix);

  addStructure(document, key);
  if (!host::is_empty(key)) aNotTranslated.add(key);
  return from_stored(key, suffix);
}

namespace {

// Inside a batch, new phrases are written this many at a time.
constexpr std::size_t kPhrasesPerWrite = 64;

// The engine whose unwritten phrases the end of the process writes.
TxtEngine* live_engine = nullptr;

void write_phrases_at_exit() {
  if (live_engine) live_engine->flushStructure();
}

}  // namespace

void TxtEngine::addStructure(std::string_view document, std::string_view phrase) {
  if (!useStoreRoot() || document == "ui") return;
  if (root_->structureHas(document, phrase)) return;
  root_->recordPhrase(document, phrase);
  if (!in_batch_ || root_->unsaved_structure_.size() >= kPhrasesPerWrite) {
    saveStructure(StructureWrite::when_due);
  }
  if (!root_->unsaved_structure_.empty()) writeAtExit();
}

void TxtEngine::writeAtExit() {
  if (live_engine == this) return;
  static const bool registered = std::atexit(write_phrases_at_exit) == 0;
  (void)registered;
  live_engine = this;
}

void TxtEngine::writeUnsavedStructure() {
  if (root_ && !root_->unsaved_structure_.empty()) saveStructure(StructureWrite::flush);
}

// Each root's phrases go to its own structure file, under its own lock,
// whatever store KatalogOsnowy names now (a root left while its phrases
// could not be written keeps them).
void TxtEngine::flushStructure() {
  StoreRoot* const current = root_;
  writeUnsavedStructure();
  for (auto& [path, root] : roots_) {
    if (root.get() == current || root->unsaved_structure_.empty()) continue;
    root_ = root.get();
    writeUnsavedStructure();
  }
  root_ = current;
}

TxtEngine::~TxtEngine() {
  flushStructure();
  if (live_engine == this) live_engine = nullptr;
}

namespace {

// The structure file is saved whole again when at least this many of its
// bytes repeat sections or keys (whoever appended them), and a quarter of it
// is such.
constexpr std::uint64_t kCompactAfter = 4 * 1024;

// After a recording failed, phrases wait in memory, with no try and no wait
// for the lock, until a batch begins or this long has passed: a printout
// meets one wait for the lock, not one per phrase.
constexpr auto kRecordingPause = std::chrono::minutes(1);

}  // namespace

// New phrases cost a few appended lines, whatever the size of the file:
// one at a time outside a batch, up to kPhrasesPerWrite at a time inside one
// (and the rest at its end, or when the process ends). The first write of a
// process opens the file for appending; while the file is the one this
// process opened and ends with a whole line, the phrases are appended, also
// when other processes have appended meanwhile. A phrase of the section that
// this process's last line was in is appended under it, exactly as a whole
// save would write it, so the bytes stay the same; any other phrase is
// appended under its section line (a section that comes again gets the keys
// of both, so every reader sees the same keys), and when such repeats make
// up a quarter of the file, the next write saves it whole, which compacts
// it: so a phrase costs O(1) on average. A file replaced by another process,
// or one that ends in a torn line, is saved whole, merged with what is on
// disk. A crash may lose the phrases not yet written, never the file. The
// structure file only lists phrases met without a translation, which the
// next printout records again, so it is not flushed; a failed write keeps
// the phrases for the next one.
//
// During the pause after a failed recording, only a flush (the end of a
// batch, of the engine or of the process, a change of store root) tries
// again, and only takes the lock when it is free then, without waiting.
void TxtEngine::saveStructure(StructureWrite write) {
  const bool paused = recording_failed_at_ &&
                      std::chrono::steady_clock::now() - *recording_failed_at_ < kRecordingPause;
  if (paused && write != StructureWrite::flush) return;
  StoreRoot& root = *root_;
  StoreLock lock(root.path(), paused ? std::chrono::milliseconds(0) : store_lock_wait());
  if (!lock) {
    reportRecordingFailure(lock.status());
    return;
  }
  StoreRoot::StructureOnDisk& disk = root.structure_disk_;
  const std::string path = structure_path(root.path());
  if (!disk.appender || disk.path != path) root.openStructureAppender(path);
  const bool compact = disk.repeated_bytes >= kCompactAfter && disk.repeated_bytes * 4 >= disk.size;
  if (disk.appender && !compact && root.appendStructure()) {
    root.unsaved_structure_.clear();
    recording_failed_at_.reset();
    return;
  }
  host::IniFile merged;
  const SaveOutcome saved = save_merged(path, root.structure(), root.unsaved_structure_, {}, {.sync = false},
                                        WhenMissing::create, &merged);
  if (!saved) {
    reportRecordingFailure(saved.status);
    return;
  }
  root.unsaved_structure_.clear();
  recording_failed_at_.reset();
  disk = StoreRoot::StructureOnDisk();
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

void TxtEngine::reportRecordingFailure(const host::Status& failure) {
  const bool shown = recording_failed_at_.has_value();
  recording_failed_at_ = std::chrono::steady_clock::now();
  if (shown) return;
  host::Niepowodzenie(host::literal("Nie zapisano brakujących fraz w pliku struktury \"Struktura.ini\": ") +
                      host::host_text_or_bytes(failure.cause()));
}

// Opens the file as it is, with the sections that this process knows of (of
// the object, or of the index and the tail). When the file is still the one
// read, its last section line is the one read; else it is not known. Where
// the file system keeps no stamps, none is opened, and the first write saves
// the file whole; so does a file whose bytes read cannot be read whole
// (IniFile::unreadable_cause), which that save refuses.
void StoreRoot::openStructureAppender(const std::string& path) {
  StructureOnDisk& disk = structure_disk_;
  disk = StructureOnDisk();
  host::FileSystem& fs = host::file_system();
  // What this process knows of the file: the loaded object, or the index
  // and the lines after what it covers.
  const bool indexed = !structure_loaded_ && structure_index_;
  const host::IniFile& known = indexed ? structure_news_ : structure();
  host::FileStamp now;
  if (!host::IniFile::unreadable_cause(known.loaded_bytes()).empty() ||
      !fs.stamp_file(path, now) || !fs.open_appender(path, disk.appender)) {
    disk.appender.reset();
    return;
  }
  disk.path = path;
  disk.file_id = disk.appender->file_id();
  disk.size = disk.appender->opened_size();
  const std::vector<std::string> sections = known.sections();
  disk.sections.insert(sections.begin(), sections.end());
  if (indexed) disk.sections.insert(structure_index_->sections().begin(), structure_index_->sections().end());
  const bool as_loaded = structure_stamped_ && now.same_file_as(structure_stamp_) && disk.size == now.size;
  disk.last_section = as_loaded ? known.last_loaded_section() : std::nullopt;
  disk.unknown_end = !disk.last_section;
  // The file read, grown since by others' lines: the first append reads
  // those lines, so that the repeats of the whole file are known.
  if (structure_stamped_ && now.device == structure_stamp_.device && now.inode == structure_stamp_.inode &&
      disk.size >= structure_stamp_.size) {
    disk.size = structure_stamp_.size;
    disk.repeated_bytes = structure_repeats_;
  }
}

bool StoreRoot::readOthersLines(std::uint64_t from, std::uint64_t to, std::optional<std::string>& last_section,
                                std::uint64_t& repeated, host::IniFile& others) {
  StructureOnDisk& disk = structure_disk_;
  std::string bytes;
  if (!host::file_system().read_range(disk.path, from, to - from, bytes) || bytes.size() != to - from) {
    return false;
  }
  const std::optional<std::string> continued = disk.unknown_end ? std::nullopt : disk.last_section;
  AppendedLines appended = read_appended(
      bytes, continued,
      {&disk.sections, [&](std::string_view section, std::string_view key) { return structureHas(section, key); }});
  repeated += appended.repeated;
  host::IniFile& known = structure_loaded_ ? oStructure : structure_news_;
  for (const std::string& section : appended.lines.sections()) {
    disk.sections.insert(section);
    appended.lines.for_each(section, [&](std::string_view key, std::string_view value) {
      if (!known.contains(section, key)) known.update(section, key, value);
    });
  }
  last_section = appended.lines.last_loaded_section();
  others = std::move(appended.lines);
  return true;
}

// Appends unsaved_structure_; false, with nothing written, when the file is
// no longer the one opened, is shorter than this process left it, does not
// end with a whole line, or cannot be appended to.
bool StoreRoot::appendStructure() {
  StructureOnDisk& disk = structure_disk_;
  std::uint64_t size_after = 0;
  std::vector<std::string> new_sections;
  std::optional<std::string> last_section = disk.last_section;
  std::uint64_t repeated_bytes = disk.repeated_bytes;
  bool unchanged = false;
  host::IniFile others;
  auto lines = [&](const host::AppendPoint& at) {
    std::string out;
    unchanged = at.file_id == disk.file_id && at.size >= disk.size && at.at_line_start;
    if (!unchanged) return out;
    // Lines of other processes may end the file: its last section is the
    // one they end with, unknown when they cannot be read.
    if (at.size != disk.size &&
        !readOthersLines(disk.size, at.size, last_section, repeated_bytes, others)) {
      last_section.reset();
    } else if (at.size == disk.size && disk.unknown_end) {
      last_section.reset();
    }
    for (const KeyChange& change : unsaved_structure_) {
      // Another process has just recorded it.
      if (others.contains(change.section, change.key)) continue;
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
  disk.unknown_end = !disk.last_section;
  disk.repeated_bytes = repeated_bytes;
  return true;
}

}  // namespace tlumacz::engine
