// The documents (dictionaries) that the store knows, as the host's dictionary
// table lists them.
#pragma once

#include <string>
#include <vector>

namespace tlumacz::engine {

// The section names of the structure file and of every language file, without
// a language file's own "Ustawienia" section, each name once, in Polish
// alphabetical order. Read from disk, so it shows what other processes have
// saved too; files that are missing or cannot be read add nothing. The engine
// is created first if it does not exist. Used from one thread at a time.
std::vector<std::string> storeDocuments();

}  // namespace tlumacz::engine
