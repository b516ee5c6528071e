// The stand-in host's state file: an INI file read and written whole, on the
// native file system (the path and the texts are UTF-8, not host texts).
#include "host/state_file.hpp"

#include <atomic>
#include <cstdio>
#include <filesystem>

#include "host/file_system.hpp"
#include "host/ini_file.hpp"
#include "host/user_cache.hpp"

namespace tlumacz::host {
namespace {

// The path in UTF-8 as the standard library's path (on Windows its narrow
// strings are of the ANSI code page).
std::filesystem::path fs_path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// True when something other than a regular file (a FIFO, a device, a
// directory, a symbolic link, which is not followed) is at path; says so on
// standard error, once.
bool is_not_a_regular_file(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(fs_path(path), error);
  if (error || !std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) {
    return false;
  }
  static std::atomic<bool> told{false};
  if (!told.exchange(true)) {
    std::fprintf(stderr, "tlumacz: the state file \"%s\" is not a regular file; it is ignored\n",
                 path.c_str());
  }
  return true;
}

// Read without following a link or waiting for a FIFO, the kind checked on
// what was opened (a link or FIFO put there after the check above fails).
IniFile load_state() {
  IniFile ini;
  ini.trim = false;
  const std::string path = state_file_path();
  if (path.empty() || is_not_a_regular_file(path)) return ini;
  std::string bytes;
  if (read_native_file(path, bytes, {.follow_links = false})) ini.load_from_string(bytes);
  return ini;
}

// Replaces the state file atomically; a symbolic link or anything but a
// regular file there is left alone, never written through. Failures are
// silent.
void save_state(const IniFile& ini) {
  const std::string path = state_file_path();
  if (path.empty() || is_not_a_regular_file(path)) return;
  std::error_code error;
  std::filesystem::create_directories(fs_path(path).parent_path(), error);
  (void)write_native_file(path, ini.save_to_string(), {.regular_only = true, .follow_links = false});
}

}  // namespace

std::string state_file_path() {
  const UserFolder folder = user_folder(UserFolderKind::state);
  return folder.path.empty() ? std::string() : folder.file("state.ini");
}

std::string state_value(std::string_view section, std::string_view key) {
  return std::string(load_state().get(section, key));
}

void set_state_value(std::string_view section, std::string_view key, std::string_view value) {
  IniFile ini = load_state();
  ini.update(section, key, value);
  save_state(ini);
}

std::vector<std::string> state_keys(std::string_view section) { return load_state().browse(section); }

void remove_state_values(std::string_view section, const std::vector<std::string>& keys) {
  IniFile ini = load_state();
  bool held = false;
  for (const std::string& key : keys) {
    if (!ini.contains(section, key)) continue;
    ini.delete_key(section, key);
    held = true;
  }
  if (held) save_state(ini);
}

}  // namespace tlumacz::host
