// TxtEngine: the translation engine. One class object per process holds the
// host's current settings and, per store root, the store's objects
// (StoreRoot); every part of the system reaches it through TXTENGINE(). It
// is used from one thread at a time.
//
// Texts are byte strings in the host character set. Phrases and translations
// are kept in stored form: every carriage return replaced by "^".
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/store_root.hpp"
#include "engine/store_writer.hpp"
#include "host/class_registry.hpp"
#include "host/ini_file.hpp"
#include "tlumacz/forget_outcome.hpp"
#include "tlumacz/phrase_listing.hpp"
#include "tlumacz/translation_change.hpp"

namespace tlumacz::engine {

using tlumacz::Coverage;
using tlumacz::ForgetOutcome;
using tlumacz::ListedPhrase;
using tlumacz::PhraseRow;
using tlumacz::TranslationChange;

// The missing-phrase list of a translation batch: phrases in stored form, each
// once, in the order in which they were first missed. Before it is first set
// it holds nothing (is_set() false).
class MissingPhrases {
 public:
  bool is_set() const { return set_; }
  const std::vector<std::string>& phrases() const { return phrases_; }
  bool empty() const { return phrases_.empty(); }
  // Makes it a new empty list.
  void reset();
  // Appends the phrase unless the list holds it already; sets the list.
  void add(std::string_view phrase);

 private:
  // Finds a phrase's index in phrases_: an open-addressed table of the
  // phrases' hashes and indexes (+ 1; 0 for an empty slot).
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t index = 0;
  };
  static std::uint32_t hash_of(std::string_view phrase);
  // The slot of the phrase, or the empty slot where it would go.
  Slot& slot_of(std::string_view phrase, std::uint32_t hash);
  void grow();

  bool set_ = false;
  std::vector<std::string> phrases_;
  std::vector<Slot> slots_;
};

class TxtEngine : public host::ClassObject {
 public:
  // The host's current translation (printout) language, user-interface
  // language and document; "" until set. Read and assigned by the function
  // interface; the engine's own methods take language and document as
  // arguments instead.
  std::string cLanguage;
  std::string cUILanguage;
  std::string cDocument;
  // Phrases missed since the list was last emptied.
  MissingPhrases aNotTranslated;
  // False while a query looks texts up: translate records no missing phrase.
  bool recordMissing = true;

  // Creates the store directory. Run once, by the class function.
  void initClass() override;
  // Writes the phrases recorded and not yet written (see saveStructure).
  ~TxtEngine() override;

  // The text in the language: the language file's translation, else the
  // default file's, else the text itself, which is then recorded as missing
  // (in the structure file and in aNotTranslated). A text that begins with
  // "!" comes back without the "!" ("!" alone stays "!") and is not looked up.
  // Language and document are trimmed; the text is not.
  std::string translate(std::string_view language, std::string_view document,
                        std::string_view text);
  // The same, followed by suffix, in one allocation.
  std::string translate(std::string_view language, std::string_view document,
                        std::string_view text, std::string_view suffix);

  // The phrase listing of a document for the editor: the keys of the language
  // file's section with their translations, then the default file's keys that
  // matched no row, then the structure file's non-blank keys that matched no
  // row (keys match when equal after trimming). A language without a language
  // file gets one first; an empty language, or one whose file cannot be made,
  // gives no rows.
  std::vector<PhraseRow> translate(std::string_view language, std::string_view document);
  // The same rows as views, handed to visit, which must not call the engine;
  // row.structure_only tells a row that only the structure file gives (its
  // default translation is the mark "?"). For reports over many rows.
  void listPhrases(std::string_view language, std::string_view document,
                   const std::function<void(std::span<const ListedPhrase>)>& visit);
  // The rows of listPhrases counted by what a printout finds: a translation,
  // else a default translation (never the mark of a structure-only row),
  // else nothing.
  Coverage coverage(std::string_view language, std::string_view document);

  // Records the phrase under the document in the structure file and saves it,
  // unless the document is "ui" or the phrase is already there. Inside a
  // batch the phrases are written a few dozen at a time, and the rest by
  // endTranslation (or flushStructure, or the end of the process). When the
  // save fails (the store lock not had in time, a structure file that cannot
  // be read whole, a full disk), a failure message says that the missing
  // phrases were not recorded, once until a recording works or a batch
  // begins. The phrases wait in memory, and are not tried again (so no
  // phrase waits for the lock again) until a batch begins or a minute has
  // passed; then the next recording saves them all.
  void addStructure(std::string_view document, std::string_view phrase);
  // Writes the recorded phrases not yet written, those of every store root
  // that this process used.
  void flushStructure();
  // Removes the phrases (keys in stored form) of the document from the
  // structure file, or every phrase of it when phrases is empty; see
  // store::forgetPhrases.
  ForgetOutcome forgetStructure(std::string_view document, std::span<const std::string> phrases);

  // Sets (or removes) the translation of a phrase (in stored form, untrimmed)
  // in the language's file and saves the file. A language without a language
  // file is left alone. A failed save is shown as a failure message; the
  // change stays in memory and goes to disk with the next save of the file.
  // A file that cannot be read whole (see IniFile::unreadable_cause), or that
  // another process deleted, is not written: the save is refused with a
  // failure message, and memory stays as it was. (A file that this process
  // deleted with deleteLanguage is written again from the loaded object.)
  //
  // Every save of a store file takes the store lock, reads the file again
  // and applies only this process's changes made since its own last save of
  // that file (see store_writer.hpp), so changes that other processes saved
  // meanwhile stay on disk; this process's lookups do not see them.
  void addTranslation(std::string_view language, std::string_view document,
                      std::string_view phrase, std::string_view translation);
  void deleteTranslation(std::string_view language, std::string_view document,
                         std::string_view phrase);
  // Sets and removes many translations of one language, in order, across
  // documents, with one save: all or nothing. True when every change is on
  // disk and in memory. False when the language has no language file (or
  // its name is refused), with nothing changed and no message; or when the
  // save failed, with a failure message, the file on disk as it was and
  // nothing changed in memory.
  bool updateTranslations(std::string_view language, std::span<const TranslationChange> changes);

  // The languages of the store, in Polish alphabetical order, always with
  // "angielski".
  std::vector<std::string> getLanguages();
  // Creates the language's file holding only its name. An existing file is
  // left as it is. False, with a failure message, when the name is refused
  // ("Struktura", or a name that may not reach a file) or the file cannot be
  // written.
  bool addLanguage(std::string_view language);
  // Deletes the language's file (its default file and cached objects stay).
  // True also when there was no file. False, with a failure message, when
  // the name is refused or the file cannot be deleted.
  bool deleteLanguage(std::string_view language);

  // True when getLanguages() lists the language (names compared trimmed and
  // case-folded): the languages that a host can choose.
  bool listsLanguage(std::string_view language);
  // True when the language is listed and its language file can be read
  // (through the file cache). "angielski" is always listed, with or without
  // a file.
  bool hasLanguageFile(std::string_view language);

  // Starts a batch: empties the missing-phrase list.
  void beginTranslation();
  // Ends a batch: writes the new phrases not yet written; when the current
  // language and the list are not empty, shows one notice listing the
  // missing phrases, then empties the list.
  void endTranslation();

  // For tools that report on the store: the objects of the language's
  // language file and default file, through the file cache (so each file is
  // read at most once per process, as for translate), or null when the file
  // is missing; and the structure object. Owned by the engine; callers only
  // read them.
  const host::IniFile* translationFile(std::string_view language) {
    useStoreRoot();
    return getTranslationFile(language);
  }
  const host::IniFile* defaultFile(std::string_view language) {
    useStoreRoot();
    return getDefaultFile(language);
  }
  // The sections of the language's language file or default file, and of
  // the structure file, as lookups read them (through a file's index when
  // lookups opened one, so that listing documents need not load the file;
  // see StoreRoot).
  void forEachLanguageFileSection(std::string_view language, bool default_file,
                                  const StoreRoot::SectionVisit& visit) {
    if (!useStoreRoot()) return;
    root_->forEachSection(language, default_file ? StoreRoot::kDefaultFile : StoreRoot::kLanguageFile, visit);
  }
  void forEachStructureSection(const StoreRoot::SectionVisit& visit) {
    useStoreRoot();
    root_->forEachStructureSection(visit);
  }
  // Loads the structure file when it is not loaded yet.
  const host::IniFile& structureFile() {
    useStoreRoot();
    return structure();
  }

  // Lets go of the loaded objects of the language's files (see
  // store::releaseLanguageFiles).
  void releaseLanguageFiles(std::string_view language) {
    if (useStoreRoot()) root_->releaseFiles(language);
  }

  // The number of rows of the store root's file cache (for tests and
  // diagnostics).
  std::size_t cachedLanguages() {
    useStoreRoot();
    return root_->cachedLanguages();
  }

 private:
  // The object of the language's language file or default file in the
  // current root's file cache (see StoreRoot).
  host::IniFile* getTranslationFile(std::string_view language);
  host::IniFile* getDefaultFile(std::string_view language);
  host::IniFile& structure() { return root_->structure(); }
  // Saves this process's changes of a language file (plus more, which the
  // object does not hold yet); shows a failure message when that fails.
  SaveOutcome saveLanguageFile(host::IniFile& file, std::string_view language,
                               std::span<const KeyChange> more = {});
  void changeLanguageFile(host::IniFile& file, std::string_view language, const KeyChange& change);
  // When recording missing phrases last failed, while no recording has
  // worked and no batch has begun since: the failure is shown once, and
  // recordings are not tried for a while (see saveStructure).
  std::optional<std::chrono::steady_clock::time_point> recording_failed_at_;
  void reportRecordingFailure(const host::Status& failure);
  // Writes the current root's unsaved_structure_ to its structure file:
  // appended, or now and then by a whole save that also compacts the file.
  enum class StructureWrite {
    when_due,  // a recording: not tried during the pause after a failure
    flush,     // the phrases that wait: tried whenever the lock is free
  };
  void saveStructure(StructureWrite write);
  // Phrases that wait (inside a batch, or after a failed recording) are
  // written when the process ends normally.
  void writeAtExit();
  bool in_batch_ = false;

  // The objects of each store root that this process used, by the root's
  // path; root_ is the one that KatalogOsnowy named at the last operation
  // (the structure file's paths and lock are those of root_). When it names
  // another, every operation goes to that root's objects (made as at start
  // when new), and the old root's objects are kept for it, as they were,
  // once its phrases not yet written are written to its own structure file.
  std::unordered_map<std::string, std::unique_ptr<StoreRoot>> roots_;
  StoreRoot* root_ = nullptr;
  std::uint64_t root_generation_ = 0;
  // The root at path, opened when new.
  StoreRoot& rootAt(const std::string& path);
  // Called first by every operation on the store; false when the root is
  // refused (see store_root_refusal), which a failure message said when
  // KatalogOsnowy came to name it. Nothing of a refused root is read or
  // written: lookups find nothing and nothing is recorded.
  bool useStoreRoot();
  // Shows that the change of the language's file failed (failed, the name,
  // then why) since the store root is refused; false.
  bool refuseLanguageChange(std::string_view failed, std::string_view name);
  // Saves the current root's phrases not yet written, if any.
  void writeUnsavedStructure();
};

// The engine's class function: creates and initialises the engine on the
// first call in the process. Thread-safe.
TxtEngine& TXTENGINE();

// Stored form: carriage returns as "^", and back (followed by suffix).
std::string to_stored(std::string_view text);
std::string from_stored(std::string_view stored, std::string_view suffix = {});

}  // namespace tlumacz::engine
