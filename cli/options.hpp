// The global options of the tlumacz command (where the store lies and its
// character set) and the checks of the names given on the command line.
#pragma once

#include <string>
#include <string_view>

#include "host/value.hpp"

namespace tlumacz::cli {

struct GlobalOptions {
  // The core directory (KatalogOsnowy); empty: $TLUMACZ_DIR, else the
  // per-user data directory.
  std::string dir;
  // The host character set of the store: "cp852" or "utf-8".
  std::string charset = "cp852";
  // Window commands run on the headless backend, not on screen.
  bool headless = false;
  // The command only reads the store: it makes no folder.
  bool query = false;
};

// Sets the host character set and the public variable KatalogOsnowy from the
// options. A directory named by --dir must exist; the one named by
// $TLUMACZ_DIR, or else the per-user one ($XDG_DATA_HOME/tlumacz, else
// ~/.local/share/tlumacz), is created when missing, and standard error says
// so. A query makes no folder: a $TLUMACZ_DIR that does not exist is a
// CommandError(kUsage), a missing store folder (the core directory's
// Tlumaczenie) a CommandError(kFailure) that says the store is empty.
// Throws CommandError.
void open_store(const GlobalOptions& options);

// The core directory that open_store() would use (native path, UTF-8),
// made as open_store() makes it. Throws CommandError when none can be
// found.
std::string core_directory(const GlobalOptions& options);

// A language name from the command line (option what) in the host character
// set, unchanged. Throws CommandError(kUsage) when it cannot be a language
// name: it holds "/", "\", ":" or a control character, or is "." or "..".
// The library turns away the other names it does not accept.
std::string language_argument(std::string_view utf8, std::string_view what = "--language");

}  // namespace tlumacz::cli
