// The host character set: every text of the library is a byte string in it.
//
// Code page 852 by default, so that stores written by existing installations
// load unchanged; UTF-8 as the alternative. The platform converts and folds:
// a table and ICU on POSIX, the national language support on Windows.
#pragma once

#include <string>
#include <string_view>

#include "host/module_visible.hpp"
#include "host/status.hpp"

namespace tlumacz::host {

enum class Charset { cp852, utf8 };

// The process-wide host character set. Thread-safe.
Charset host_charset();
void set_host_charset(Charset charset);
// "CP852" or "UTF-8".
std::string_view charset_name(Charset charset);
// Parses a name such as "cp852", "852", "utf-8" or "UTF8"; false when unknown.
bool parse_charset(std::string_view name, Charset& charset);

// Converts a text of the host character set to UTF-8, replacing utf8. Every
// CP852 byte has a character, so this fails only for invalid UTF-8 (naming
// its byte offset) when the host set is UTF-8. Thread-safe.
TLUMACZ_MODULE_VISIBLE Status to_utf8(std::string_view host_text, std::string& utf8);
// Converts UTF-8 to the host character set, replacing host_text. Fails,
// naming the character, when the host set cannot hold it, or naming the byte
// offset when the input is not valid UTF-8. Thread-safe.
//
// The causes of failures are written in UTF-8.
TLUMACZ_MODULE_VISIBLE Status from_utf8(std::string_view utf8, std::string& host_text);

// A text that must reach the user whatever it holds, such as the cause of an
// error: converted to the host character set when it can be, else unchanged.
std::string host_text_or_bytes(std::string_view utf8);

// One of the library's own texts, written in UTF-8 in the source, in the host
// character set. The literal must be representable there: a debug build
// asserts, a release build returns the UTF-8 bytes.
std::string literal(std::string_view utf8);

// The text folded for comparisons without regard to case (Unicode full case
// folding), as UTF-8. Used for file names and language names. A text that
// cannot be read in the host set has only its ASCII letters folded.
std::string fold_case(std::string_view host_text);
// The same for a UTF-8 text, such as a native file name.
std::string fold_case_utf8(std::string_view utf8);

// The text folded for finding a part of it as a person searches: case
// folded as fold_case, then the accented Latin letters (Polish ones and the
// common Western ones: "żółw" becomes "zolw", "Straße" "strasse") without
// their accents, as UTF-8. Thread-safe.
TLUMACZ_MODULE_VISIBLE std::string fold_for_search(std::string_view host_text);
// The same key appended to out; a CP852 or ASCII text costs a table lookup
// per byte and no conversion. For comparing many texts.
void append_fold_for_search(std::string& out, std::string_view host_text);

// The text in small letters (Unicode lower case, no locale rules), in the host
// character set, as the host lower-cases a text to show it. A text that
// cannot be read in the host set has only its ASCII letters made small.
std::string lower_case(std::string_view host_text);

// The text with ASCII capitals made small; other bytes unchanged, so it needs
// no character set. For the host's own names (variables, classes), which
// ignore case, and for texts that cannot be read in the host set.
std::string ascii_lower(std::string_view text);

}  // namespace tlumacz::host
