// Forgetting phrases of the structure file: a typo of a document name, or
// phrases that a printout no longer prints.
#include "engine/txt_engine.hpp"

#include "engine/store_paths.hpp"
#include "host/value.hpp"

namespace tlumacz::engine {

// All or nothing: a phrase asked for that the document lacks removes none.
// The save is a whole one under the store lock, merged with what other
// processes wrote, so the appends of this process start again from it.
ForgetOutcome TxtEngine::forgetStructure(std::string_view document,
                                         std::span<const std::string> phrases) {
  useStoreRoot();
  writeUnsavedStructure();
  document = host::trim(document);
  host::IniFile& known = structure();
  ForgetOutcome outcome;
  std::vector<std::string> keys =
      phrases.empty() ? known.browse(document) : std::vector<std::string>(phrases.begin(), phrases.end());
  std::vector<KeyChange> changes;
  for (std::string& key : keys) {
    if (!known.contains(document, key)) {
      outcome.missing.push_back(std::move(key));
      continue;
    }
    changes.push_back({KeyChange::Kind::remove, std::string(document), key, {}});
    outcome.removed.push_back(std::move(key));
  }
  if (!outcome.missing.empty() || changes.empty()) {
    outcome.removed.clear();
    return outcome;
  }
  StoreRoot& root = *root_;
  const SaveOutcome saved = save_merged(structure_path(root.path()), known, root.unsaved_structure_, changes,
                                        {.sync = true}, WhenMissing::refuse);
  if (!saved) {
    outcome.removed.clear();
    outcome.failure = saved.status.cause();
    return outcome;
  }
  apply_changes(known, changes);
  root.unsaved_structure_.clear();
  root.structure_disk_ = StoreRoot::StructureOnDisk();
  return outcome;
}

}  // namespace tlumacz::engine
