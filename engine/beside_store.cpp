// The folder beside the store and its files.
#include "engine/beside_store.hpp"

#include "engine/store_paths.hpp"
#include "host/file_system.hpp"

namespace tlumacz::engine {
namespace {

// For "checks.ini" this gives root + "\.tlumacz\checks.ini".
std::string beside_path(std::string_view name) { return beside_folder() + "\\" + std::string(name); }

}  // namespace

std::string beside_folder() { return store_root() + "\\.tlumacz"; }

host::IniFile load_beside(std::string_view name) {
  host::IniFile file;
  file.trim = false;
  const std::string path = beside_path(name);
  // The load result is dropped, so a caller cannot tell a failed read from a missing file.
  if (host::file_system().path_exists(path)) (void)file.load(path);
  return file;
}

bool save_beside(std::string_view name, std::span<const KeyChange> changes) {
  // Returns before the folders are made, so an empty change list leaves the disk untouched.
  if (changes.empty()) return true;
  (void)host::file_system().create_directory(store_root());
  (void)host::file_system().create_directory(beside_folder());
  host::IniFile fresh;
  fresh.trim = false;
  // The save alone decides the result; what create_directory returned is ignored.
  return static_cast<bool>(
      save_merged(beside_path(name), fresh, changes, {}, {.sync = true}, WhenMissing::create));
}

}  // namespace tlumacz::engine
