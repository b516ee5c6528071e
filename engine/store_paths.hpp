// Where the files of the translation store lie, as host paths built from the
// host's core directory, and which language names may reach a file at all.
#pragma once

#include <string>
#include <string_view>

namespace tlumacz::engine {

// KatalogOsnowy + "/Tlumaczenie", read afresh on every call.
std::string store_root();
// The structure file: root + "\Struktura.ini".
std::string structure_path();
// The language file of a trimmed language name: root + "\" + name + ".ini".
std::string language_path(std::string_view name);
// The default file of a trimmed language name: root + "\Bazowe\" + name + ".ini".
std::string default_path(std::string_view name);
// The mask of the language listing: root + "\*.ini".
std::string language_mask();

// True when a trimmed language name reaches a file of the store and nothing
// else: no path separator, drive colon, control character, "." or "..", and
// no device name that the host platform reserves (CON, NUL, COM1, ...). The
// empty name is allowed: it names the files of no target language.
bool is_safe_language_name(std::string_view name);
// True when the trimmed name, without regard to case, is "Struktura": its
// language file would be the structure file.
bool is_structure_name(std::string_view name);

}  // namespace tlumacz::engine
