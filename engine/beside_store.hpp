// What tlumacz keeps for all users of a store beside its INI files: small
// INI files in the folder root + "\.tlumacz", which the language listing
// (root + "\*.ini") never counts and the host never reads. They are read
// afresh on every use, since other users change them, and saved as the
// store's files are: under the store lock, merged with what is on disk.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/store_writer.hpp"
#include "host/ini_file.hpp"

namespace tlumacz::engine {

// The folder beside the store: root + "\.tlumacz".
std::string beside_folder();

// The file of that name in the folder, as it is on disk now (keys and values
// untrimmed); empty when it is missing or cannot be read.
host::IniFile load_beside(std::string_view name);

// Applies the changes to the file on disk, making the folder and the file
// when missing. False when the save failed (nothing changed on disk).
bool save_beside(std::string_view name, std::span<const KeyChange> changes);

}  // namespace tlumacz::engine
