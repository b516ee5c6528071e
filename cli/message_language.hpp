// The language of the command's own messages: Polish when the user's locale
// is Polish, English otherwise, from the catalog built from po/pl.po. The
// library's messages are its own and are never translated here.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace tlumacz::cli {

// Chooses the language from the locale (LC_ALL, else LC_MESSAGES, else LANG:
// Polish when it names "pl") and finds the catalog: beside the program in
// the build tree, else in the prefix's share/locale. Called once, first.
void choose_message_language(const char* program);

// True when messages are in Polish.
bool messages_in_polish();

// The message whose English text is english, in the chosen language; the
// English text itself when there is no translation.
const char* tr(const char* english);

// The message for the count, with the plural form the chosen language gives
// it (English: singular for 1, plural otherwise).
const char* trn(const char* singular, const char* plural, unsigned long count);

// The message with "{1}", "{2}", ... replaced by the arguments in turn, so
// that a translation may put them in its own order.
std::string fill(std::string_view message, std::initializer_list<std::string_view> args);

}  // namespace tlumacz::cli
