// What a command looks at before it writes the store: the character set as
// the store's files show it (refusing to go on when --charset disagrees with
// their bytes, rather than write mojibake), and the store lock, so that a
// wait for it does not pass in silence.
#pragma once

namespace tlumacz::cli {

// Throws CommandError(kFailure), naming the file and the --charset that
// fits it, when a file of the store folder (its language files and the
// structure file) disagrees with the host character set: bytes that are not
// UTF-8 in a UTF-8 store, or, in a CP852 store, bytes beyond ASCII that are
// all well-formed UTF-8, which CP852 text practically never is.
void refuse_foreign_charset();

// refuse_foreign_charset(), then, when the store lock cannot be had within a
// second, a line on standard error that says the command waits for it.
void check_before_writing();

}  // namespace tlumacz::cli
