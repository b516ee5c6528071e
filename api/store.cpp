// The store for tools that report on it and write it: the engine's answers
// passed on.
#include "tlumacz/store.hpp"

#include <utility>

#include "engine/documents.hpp"
#include "engine/label.hpp"
#include "engine/review.hpp"
#include "engine/store_paths.hpp"
#include "engine/store_writer.hpp"
#include "engine/suggestions.hpp"
#include "engine/txt_engine.hpp"
#include "host/file_system.hpp"
#include "host/value.hpp"
#include "tlumacz/tlumacz.hpp"

namespace tlumacz::store {

using engine::TXTENGINE;
using engine::TxtEngine;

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

bool storeLockFreeWithin(std::chrono::milliseconds wait) {
  // No program holds a lock file that is not there; none is made here.
  if (!host::file_system().path_exists(engine::lock_path())) return true;
  const std::chrono::milliseconds usual = engine::store_lock_wait();
  engine::set_store_lock_wait(wait);
  // The lock is a temporary, released at the end of this statement. The answer therefore holds
  // only for this moment, and another program may take the lock right after it.
  const bool taken = static_cast<bool>(engine::StoreLock());
  // The wait is one setting shared by later lock attempts, so the usual value has to come back
  // once the short trial is over.
  engine::set_store_lock_wait(usual);
  return taken;
}

ForgetOutcome forgetPhrases(std::string_view document, std::span<const std::string> phrases) {
  return TXTENGINE().forgetStructure(document, phrases);
}

// Looks a text up by the same path as a printout, but with recordMissing off, so that a phrase
// without a translation is not recorded as missing.
Value lookUp(const Value& text, const Value& language, const Value& document) {
  struct NoRecording {
    TxtEngine& engine;
    // Saves the old flag and clears it in one step. The initialiser uses engine, so engine must
    // stay declared before it.
    bool was = std::exchange(engine.recordMissing, false);
    ~NoRecording() { engine.recordMissing = was; }
  } quiet{TXTENGINE()};
  // The empty second argument is not a logical false, so the lookup goes ahead. The flag is
  // restored after the result is made, also when the call throws.
  return TXTTRANSLATE(text, {}, language, document);
}

std::vector<DocumentStatus> languageStatus(std::string_view language) {
  return engine::languageStatus(language);
}

void releaseLanguageFiles(std::string_view language) { TXTENGINE().releaseLanguageFiles(language); }

std::vector<BadLine> badLines(std::string_view language) {
  TxtEngine& engine = TXTENGINE();
  const std::string_view name = host::trim(language);
  std::vector<BadLine> found;
  // Takes the path as a function so that it is worked out only for a file that has a bad line. A
  // missing file is passed over, and line number 0 means that no bad line was found.
  const auto note = [&](const host::IniFile* file, const auto& path_of) {
    if (file && file->first_bad_line() != 0) found.push_back({path_of(), file->first_bad_line()});
  };
  note(engine.translationFile(name), [&] { return engine::language_path(name); });
  note(engine.defaultFile(name), [&] { return engine::default_path(name); });
  // The structure file does not depend on the language, so its bad line is reported for whatever
  // language is asked about. The result holds at most three entries, one for each file.
  note(&engine.structureFile(), [] { return engine::structure_path(); });
  return found;
}

std::string languageFileTranslation(std::string_view language, std::string_view document,
                                    std::string_view phrase) {
  const host::IniFile* file = TXTENGINE().translationFile(language);
  // Copies the text out of the file's memory. A language without a file gives an empty text, the
  // same answer as a blank entry.
  return file ? std::string(file->get(document, phrase)) : std::string();
}

bool markForReview(std::string_view language, std::span<const TranslationChange> changes) {
  // The engine is fetched for its effect alone, before the review function runs; the two functions
  // below do the same.
  TXTENGINE();
  return engine::mark_for_review(language, changes);
}

bool confirmReview(std::string_view language, std::span<const TranslationChange> changes) {
  TXTENGINE();
  return engine::confirm_review(language, changes);
}

std::vector<TranslationChange> reviewMarks(std::string_view language) {
  TXTENGINE();
  return engine::review_marks(language);
}

std::size_t labelSuffixStart(std::string_view text) { return engine::label_suffix_start(text); }

}  // namespace tlumacz::store
