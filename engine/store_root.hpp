// StoreRoot: what the engine holds of one store root (the directory that
// KatalogOsnowy + "/Tlumaczenie" named when it was opened): the structure
// file (its object, or its index and the lines after what that covers, and
// the appender of this process's phrases), the file cache of language and
// default files with their indexes, the files found missing, the changes
// not yet saved and the language files deleted here. The engine keeps one
// per root that it has used and works on the one KatalogOsnowy names now,
// so a change of KatalogOsnowy switches all of it at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/file_cache.hpp"
#include "engine/store_writer.hpp"
#include "host/file_system.hpp"
#include "host/ini_file.hpp"
#include "host/ini_index.hpp"

namespace tlumacz::engine {

class StoreRoot {
 public:
  // Opens the root at path (makes its directory; a failure is ignored). Its
  // structure file is loaded when first needed. A root that may not be used
  // (see store_root_refusal) is told with a failure message and left alone:
  // nothing of it is read, made or written.
  explicit StoreRoot(std::string path);
  StoreRoot(const StoreRoot&) = delete;
  StoreRoot& operator=(const StoreRoot&) = delete;

  const std::string& path() const { return path_; }
  bool usable() const { return usable_; }

  // The object of the language's language file or default file, loaded on
  // first use; null when the file does not exist (looked for again next time)
  // or the name may not reach a file.
  host::IniFile* getTranslationFile(std::string_view language);
  host::IniFile* getDefaultFile(std::string_view language);

  // Which file of a language: the slots of its cache row and its path.
  struct FileKind {
    std::unique_ptr<host::IniFile> CacheRow::*file;
    std::unique_ptr<host::IniIndex> CacheRow::*index;
    std::string (*path_of)(std::string_view);
  };
  static const FileKind kLanguageFile;
  static const FileKind kDefaultFile;
  // A file as lookups read it: its object when loaded, else its index when
  // one is valid, else the object loaded now; neither when there is none.
  struct FileView {
    host::IniFile* file = nullptr;
    const host::IniIndex* index = nullptr;
    explicit operator bool() const { return file || index; }
  };
  FileView lookupFile(std::string_view language, const FileKind& kind);
  // The value of the key in the view's file; a damaged index is dropped and
  // the file loaded instead.
  std::string_view lookUp(FileView& view, std::string_view language, const FileKind& kind,
                          std::string_view document, std::string_view key);

  // A section of a store file, as the list of documents takes it: its name
  // and whether it holds a key.
  using SectionVisit = std::function<void(std::string_view section, bool holds_keys)>;
  // The sections of the language's file of kind as lookups read it: its
  // object when loaded, else its index when lookups opened one, else the
  // object loaded now; none when the file is missing.
  void forEachSection(std::string_view language, const FileKind& kind, const SectionVisit& visit);
  // The sections of the structure file as lookups read it: its object when
  // loaded, else its index and the lines after what that covers (with this
  // process's phrases), else the object loaded now as lookups load it; in
  // the file's order.
  void forEachStructureSection(const SectionVisit& visit);

  // The structure file's object, loaded on first use, with this process's
  // phrases not yet written; when for_lookups, a large file also gets an
  // index in the user's cache.
  host::IniFile& structure(bool for_lookups = false);
  // True when the structure file holds the phrase (with a value that is not
  // blank): through the object when loaded, else through the file's index
  // and the phrases after what it covers (structure_news_: the file's tail
  // and the phrases this process recorded), else the object loaded now.
  bool structureHas(std::string_view document, std::string_view phrase);
  // Notes a phrase recorded by this process, not yet written.
  void recordPhrase(std::string_view document, std::string_view phrase);

  // Opens the structure file at path for appending (see translate.cpp).
  void openStructureAppender(const std::string& path);
  // Appends unsaved_structure_; false, with nothing written, when that
  // cannot be done (see translate.cpp).
  bool appendStructure();
  // Reads the lines that other processes appended between from and to
  // (under the store lock), adds their repeats to repeated and their
  // phrases to what this process knows; false when they cannot be read.
  bool readOthersLines(std::uint64_t from, std::uint64_t to, std::optional<std::string>& last_section,
                       std::uint64_t& repeated, host::IniFile& others);

  // The number of rows of the file cache.
  std::size_t cachedLanguages() const { return aINIFiles.size(); }
  // Lets go of the loaded objects of the language's language file and
  // default file, but not of one with changes not yet saved; they are
  // loaded again when next needed.
  void releaseFiles(std::string_view language);

  // The phrases recorded and not yet written to the structure file.
  std::vector<KeyChange> unsaved_structure_;
  // The structure file as this process last wrote it (unknown while there is
  // no appender): its path, identity and size, its sections and last section
  // line (none when not known), and how many of its bytes repeat sections
  // or keys, whoever appended them (see structure_repeats.hpp).
  struct StructureOnDisk {
    std::unique_ptr<host::FileAppender> appender;
    std::string path;
    std::uint64_t file_id = 0;
    std::uint64_t size = 0;
    std::unordered_set<std::string> sections;
    std::optional<std::string> last_section;
    bool unknown_end = false;  // lines of other processes may end the file
    std::uint64_t repeated_bytes = 0;
  };
  StructureOnDisk structure_disk_;
  // The changes of each loaded language file not yet saved: this process's
  // own, which the next save of the file applies to what is on disk then.
  std::unordered_map<const host::IniFile*, std::vector<KeyChange>> unsaved_;
  // The language files that this process deleted (by folded path) and has
  // not saved since: the only missing files that a save makes again.
  std::unordered_set<std::string> deleted_here_;

 private:
  // The file's object, loaded on first use; when for_lookups, a large file
  // also gets an index in the user's cache for later processes.
  host::IniFile* cachedFile(std::string_view language, const FileKind& kind,
                            bool for_lookups = false);
  // cachedFile's load of the file at path (which pathToLook gave), row
  // being the language's row or null.
  host::IniFile* loadFile(CacheRow* row, std::string_view language, const FileKind& kind,
                          const std::string& path, bool for_lookups);
  // The path of the file, or "" when the name may not reach it or it is
  // known to be missing still.
  std::string pathToLook(std::string_view language, const FileKind& kind);
  // Shows that a store file that exists could not be read (no permission,
  // say), once per file: it is then treated as missing.
  void reportUnreadable(const std::string& path, const host::Status& failure);
  std::unordered_set<std::string> unreadable_told_;
  // Opens the index of the structure file when it covers the file but for
  // a short tail appended since, and reads that tail.
  void openStructureIndex();
  // openStructureIndex, once, while the structure file is not loaded.
  void tryStructureIndex();

  std::string path_;
  bool usable_ = true;
  host::IniFile oStructure;
  bool structure_loaded_ = false;
  std::unique_ptr<host::IniIndex> structure_index_;
  host::IniFile structure_news_;
  bool structure_index_tried_ = false;
  // The stamp of the file that the object (or the index and the tail) was
  // read from, when known.
  host::FileStamp structure_stamp_;
  bool structure_stamped_ = false;
  // The bytes of the structure file as read that a whole save would not
  // write again (see structure_repeats.hpp).
  std::uint64_t structure_repeats_ = 0;
  FileCache aINIFiles;
  // Store files found missing, by path, with what tells cheaply that they
  // are missing still.
  host::TextMap<host::Absence> absent_files_;
};

}  // namespace tlumacz::engine
