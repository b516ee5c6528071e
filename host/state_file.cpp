// The stand-in host's state file: an INI file read and written whole, on the
// native file system (the path and the texts are UTF-8, not host texts).
#include "host/state_file.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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

// Writes a temporary file beside the state file and renames it over it.
void save_state(const IniFile& ini) {
  const std::filesystem::path path = state_file_path();
  if (path.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  const std::filesystem::path temporary =
      path.string() + ".tmp." + std::to_string(static_cast<long>(::getpid()));
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return;
    const std::string bytes = ini.save_to_string();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      out.close();
      std::filesystem::remove(temporary, error);
      return;
    }
  }
  std::filesystem::rename(temporary, path, error);
  if (error) std::filesystem::remove(temporary, error);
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
  ini.trim = false;
  ini.update(section, key, value);
  save_state(ini);
}

}  // namespace tlumacz::host
