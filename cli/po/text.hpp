// How the texts of the store are written in GNU gettext PO files.
//
// The store holds texts in stored form, where "^" stands for a carriage
// return; a raw carriage return can only get there by a direct write, and
// prints the same. In a PO file a line break should be a real one, so the two
// characters trade places: each stored "^" is written as a carriage return
// ("\r" in the file) and each stored carriage return as "^". Import does the
// same swap back, so every stored text returns byte for byte, and a
// translator may write a line break either as "\r" or as "^". Line feeds and
// all other characters stand for themselves. PO files are UTF-8; the store
// is in the host character set.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/status.hpp"

namespace tlumacz::cli {

// A stored text (host character set) as a PO text (UTF-8). A text that is
// not readable in the host set is taken as it is.
std::string po_text(std::string_view stored);
// The PO text (UTF-8) as a stored text, replacing stored. Fails, naming the
// character, when the host character set cannot hold one of its characters.
host::Status stored_text(std::string_view po, std::string& stored);

// The extracted comment that shows a default translation to the translator:
// "default translation: " and the text in stored form, one comment line per
// line of the text, each ending in a line feed.
std::string default_translation_comment(std::string_view stored_default);
// The extracted comment that shows a translation of the store that the entry
// cannot carry in its msgstr (see line_feeds_differ): why, and then
// "translation in the store: " and the text, as above.
std::string left_out_translation_comment(std::string_view stored_translation);

// The extracted comment of a suggested msgstr: "suggested from: " (or, for a
// similar phrase, "suggested from a similar phrase in: ") and the documents
// (host texts), separated by ", ", ending in a line feed.
std::string suggestion_comment(const std::vector<std::string>& documents, bool exact);

// True when a translated entry would fail msgfmt --check: msgid and msgstr
// do not both begin, and both end, with a line feed.
bool line_feeds_differ(std::string_view msgid, std::string_view msgstr);

// The line (from 1) of the first NUL character of a PO file: a NUL byte, or
// a string escape that gives one ("\0", "\000", "\x00", and "\400" or
// "\x100", whose low byte is 0), which the reader would take as the end of
// the string. 0 when there is none. Strings are looked for outside comments
// and in "#~" and "#|" lines.
std::size_t nul_line(std::string_view po_bytes);

// The ISO 639 code of a language named in Polish ("angielski" gives "en"),
// or "" when none is known.
std::string language_code(std::string_view language_utf8);

// The header entry of an exported file for the language (UTF-8), dated now.
std::string po_header(std::string_view language_utf8);

}  // namespace tlumacz::cli
