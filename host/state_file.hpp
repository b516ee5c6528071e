// The stand-in host's own state between runs (not the store): a small INI
// file, state.ini in the user's state folder (user_cache.hpp), such as
// the notices the user chose to hide and the last printout language. A state
// that cannot be read or written is treated as empty; nothing is reported.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tlumacz::host {

// The native path of the state file, "state.ini" in the user's state folder
// (user_folder): in $XDG_STATE_HOME/tlumacz, else (on Windows) in
// %LOCALAPPDATA%\tlumacz or %APPDATA%\tlumacz, else in
// $HOME/.local/state/tlumacz; "" when none of them is an absolute path (then
// there is no state).
std::string state_file_path();
// The value under section and key (UTF-8); "" when there is none.
std::string state_value(std::string_view section, std::string_view key);
// Sets the value and saves the file at once (atomically).
void set_state_value(std::string_view section, std::string_view key, std::string_view value);
// The keys under section, in the file's order; empty when there are none.
std::vector<std::string> state_keys(std::string_view section);
// Removes the keys from section and saves the file at once, where it held any.
void remove_state_values(std::string_view section, const std::vector<std::string>& keys);

}  // namespace tlumacz::host
