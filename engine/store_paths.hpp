// Where the files of the translation store lie, as host paths built from the
// host's core directory, and which language names may reach a file at all.
#pragma once

#include <string>
#include <string_view>

namespace tlumacz::engine {

// KatalogOsnowy + "/Tlumaczenie", read afresh on every call.
std::string store_root();
// Why the store root (as store_root() gave it) may not be used, as a failure
// message for the user; "" when it may. A core directory that is empty or
// relative would put the store at the top of the file system (or of the
// current drive) or wherever the working directory happens to be, so it is
// refused, and nothing of such a store is read, made or written.
std::string store_root_refusal(std::string_view root);
bool is_usable_store_root(std::string_view root);
// The structure file: root + "\Struktura.ini".
std::string structure_path();
// The same of a store root that store_root() gave, whatever it gives now.
std::string structure_path(std::string_view root);
// The language file of a trimmed language name: root + "\" + name + ".ini".
std::string language_path(std::string_view name);
// The default file of a trimmed language name: root + "\Bazowe\" + name + ".ini".
std::string default_path(std::string_view name);
// The mask of the language listing: root + "\*.ini".
std::string language_mask();
// The store's lock file: root + "\tlumacz.lock".
std::string lock_path();
std::string lock_path(std::string_view root);

// True when a trimmed language name reaches a file of the store and nothing
// else: no path separator, drive colon, control character, "." or "..", none
// of the characters * ? " < > | that the host platform's file names cannot
// hold, and no device name that it reserves (CON, NUL, COM1, ...). The empty
// name is allowed: it names the files of no target language.
bool is_safe_language_name(std::string_view name);
// True when the language file of the name (trimmed here) is the structure
// file: when the file system takes name + ".ini" for "Struktura.ini", under
// its own comparison of names (full Unicode case folding on the host's), so
// that "STRUKTURA" and spellings such as a long s or a Kelvin sign for "s"
// and "k" are caught too.
bool is_structure_name(std::string_view name);
// True when a trimmed name may be a language of the store: not empty, safe
// and not the structure file's. The language listing leaves out every file
// whose name fails this, and addLanguage and deleteLanguage refuse it.
bool is_language_name(std::string_view name);

}  // namespace tlumacz::engine
