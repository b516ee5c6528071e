// Checks of a translation against its phrase: the faults that a printout
// would show (a lost "!" marker or ending mark, blanks, line breaks or
// placeholders that differ, a text left untranslated, a double space, a
// character the host character set cannot hold). One rule set, used alike by
// the tlumacz command, the editor and other tools. Texts are byte strings in
// the host character set, phrases and translations in stored form (carriage
// returns as "^"). The checks themselves need no store and are thread-safe;
// the settings of a language are kept beside the store.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tlumacz/export.h"

namespace tlumacz::checks {

enum class Check {
  marker,            // "!" at the start of one text and not of the other
  ending,            // the marks "!", ":", "?", "." that end the texts differ
  leading_blanks,    // spaces and tabs at the start, in number
  trailing_blanks,   // spaces and tabs at the end, in number
  line_feeds,        // line feeds, in number
  carriage_returns,  // carriage returns ("^" in stored form), in number
  placeholders,      // %d, %s, %.2f, %1, {0}, {nazwa}, as a multiset
  equal_to_phrase,   // the translation is the phrase itself
  double_spaces,     // the translation has more double spaces inside
  charset,           // a character the host character set cannot hold
};

// One fault: its check, and a short name of it in Polish (in the host
// character set, as the editor shows it, such as "Brak ':' na końcu") and in
// English (ASCII but for the texts it quotes, which are in the host
// character set).
struct Fault {
  Check check = Check::marker;
  std::string name;
  std::string english;
  bool operator==(const Fault&) const = default;
};

// What a language checks; the rest is always checked.
struct CheckSettings {
  // A translation equal to its phrase is a fault (where the phrase holds a
  // letter): off for a language whose texts are often the same, such as a
  // dialect of the phrases' own.
  bool equal_to_phrase = true;
};

// The word by which scripts name the check: "marker", "ending",
// "leading_blanks", "trailing_blanks", "line_feeds", "carriage_returns",
// "placeholders", "equal_to_phrase", "double_spaces", "charset".
TLUMACZ_EXPORT std::string_view checkId(Check check);

// The faults of a translation stored under the phrase, in the order of the
// checks above. A blank translation (which no printout shows) has none.
TLUMACZ_EXPORT std::vector<Fault> checkTranslation(std::string_view phrase,
                                                   std::string_view translation,
                                                   const CheckSettings& settings = {});

// The same for a label as the host prints it (such as "Kwota:"): a printout
// looks the text up without its trailing run of colons and spaces and puts
// the run back after the translation, so what it shows is checked, the
// translation being the one stored under the key without the run.
TLUMACZ_EXPORT std::vector<Fault> checkLabel(std::string_view text, std::string_view translation,
                                             const CheckSettings& settings = {});

// The fault of a UTF-8 text (as tools read one from a file) that the host
// character set cannot hold, naming its first such character; none when it
// can hold it all.
TLUMACZ_EXPORT std::vector<Fault> checkCharset(std::string_view utf8);

// What the language checks, kept for all users of the store beside its files
// (in its folder ".tlumacz", which no language listing counts): every check
// unless switched off. Read afresh from disk; the engine is created first if
// it does not exist, and used from one thread at a time.
TLUMACZ_EXPORT CheckSettings checkSettings(std::string_view language);
// Keeps the language's settings; false, with nothing changed, when the save
// failed (the store lock not had in time, an unwritable store).
TLUMACZ_EXPORT bool setCheckSettings(std::string_view language, const CheckSettings& settings);

}  // namespace tlumacz::checks
