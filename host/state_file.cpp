// The stand-in host's state file: an INI file read and written whole, on the
// native file system (the path and the texts are UTF-8, not host texts).
#include "host/state_file.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/file_system.hpp"
#include "host/ini_file.hpp"

namespace tlumacz::host {
namespace {

IniFile load_state() {
  IniFile ini;
  ini.trim = false;
  const std::string path = state_file_path();
  if (path.empty()) return ini;
  std::ifstream in(path, std::ios::binary);
  if (!in) return ini;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  ini.load_from_string(bytes.str());
  return ini;
}

// Replaces the state file atomically, as the store's files are replaced (a
// symbolic link followed to its target); failures are silent.
void save_state(const IniFile& ini) {
  const std::filesystem::path path = state_file_path();
  if (path.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  (void)write_native_file(path.string(), ini.save_to_string());
}

}  // namespace

std::string state_file_path() {
  const char* state_home = std::getenv("XDG_STATE_HOME");
  if (state_home && std::filesystem::path(state_home).is_absolute()) {
    return std::string(state_home) + "/tlumacz/state.ini";
  }
  const char* home = std::getenv("HOME");
  if (home && std::filesystem::path(home).is_absolute()) {
    return std::string(home) + "/.local/state/tlumacz/state.ini";
  }
  return {};
}

std::string state_value(std::string_view section, std::string_view key) {
  return std::string(load_state().get(section, key));
}

void set_state_value(std::string_view section, std::string_view key, std::string_view value) {
  IniFile ini = load_state();
  ini.update(section, key, value);
  save_state(ini);
}

}  // namespace tlumacz::host
