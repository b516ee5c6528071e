// The store's character set as its files show it: a command that writes
// the store, or reads it for a translator, refuses to go on when --charset
// disagrees with the bytes of a store file, rather than write mojibake.
#pragma once

namespace tlumacz::cli {

// Throws CommandError(kFailure), naming the file and the --charset that
// fits it, when a file of the store folder (its language files and the
// structure file) disagrees with the host character set: bytes that are not
// UTF-8 in a UTF-8 store, or, in a CP852 store, bytes beyond ASCII that are
// all well-formed UTF-8, which CP852 text practically never is.
void refuse_foreign_charset();

}  // namespace tlumacz::cli
