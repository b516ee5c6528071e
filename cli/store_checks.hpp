// What a command looks at before it writes the store: the character set as
// the store's files show it (refusing to go on when --charset disagrees with
// their bytes, rather than write mojibake), and the store lock, so that a
// wait for it does not pass in silence.
#pragma once

#include <string_view>

namespace tlumacz::cli {

// Throws CommandError(kFailure), naming the file and the --charset that
// fits it, when a file of the store folder (its language files and the
// structure file) disagrees with the host character set: bytes that are not
// UTF-8 in a UTF-8 store, or, in a CP852 store, bytes beyond ASCII that are
// all well-formed UTF-8, which CP852 text practically never is.
void refuse_foreign_charset();

// Which files a command looks at before it writes: every file of the store
// folder, whole (the maintenance commands, which load them anyway), or, for
// a printout, which only records phrases, the structure file and the
// language's file, each by its first and last 64 KiB, so that a printout
// does not read the whole store before it looks a phrase up.
enum class Writes { store, recorded_phrases };

// The character set's check (refuse_foreign_charset, or its bounded form for
// recorded phrases of language), then, when the store lock cannot be had
// within a second, a line on standard error that says the command waits for
// it.
void check_before_writing(Writes writes = Writes::store, std::string_view language = {});

}  // namespace tlumacz::cli
