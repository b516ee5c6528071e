// The swap of "^" and carriage return, comments, and the PO header.
#include "cli/po/text.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <ctime>

#include "cli/terminal.hpp"
#include "host/charset.hpp"

namespace tlumacz::cli {
namespace {

// Both characters are ASCII, so the swap means the same in CP852 and UTF-8.
std::string swap_caret_and_cr(std::string text) {
  // The else-if keeps a character from being changed twice, so a second pass undoes the first:
  // "a^b\r" becomes "a\rb^" and then "a^b\r" again. That is why po_text and stored_text can share
  // this function.
  for (char& c : text) {
    if (c == '^') {
      c = '\r';
    } else if (c == '\r') {
      c = '^';
    }
  }
  return text;
}

// Full case folding depends on no locale, so names that differ only in case compare equal here.
std::string folded(std::string_view utf8) {
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())))
      .foldCase()
      .toUTF8String(out);
  return out;
}

std::string revision_date() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The format gives 21 characters for a four-digit year, ten for the date, a space, five for the
  // time and five for the offset, so 32 bytes hold it with its NUL.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M%z", &local);
  return text;
}

}  // namespace

std::string po_text(std::string_view stored) { return to_terminal(swap_caret_and_cr(std::string(stored))); }

host::Status stored_text(std::string_view po, std::string& stored) {
  std::string host_text;
  // A failed conversion returns before stored is assigned, so the caller's string keeps its old
  // value.
  if (host::Status converted = host::from_utf8(po, host_text); !converted) return converted;
  stored = swap_caret_and_cr(std::move(host_text));
  return {};
}

namespace {

// This is no swap: a carriage return turns into "^" and a "^" stays, so either form of line break
// shows as "^".
std::string text_comment(std::string_view label, std::string_view stored) {
  std::string text = to_terminal(stored);
  for (char& c : text) {
    if (c == '\r') c = '^';
  }
  std::string comment = std::string(label) + text;
  // back() needs a non-empty string, which the callers' labels ensure even for an empty text. A
  // text that already ends in a line feed gets no second one.
  if (comment.back() != '\n') comment.push_back('\n');
  return comment;
}

}  // namespace

std::string default_translation_comment(std::string_view stored_default) {
  return text_comment("default translation: ", stored_default);
}

std::string left_out_translation_comment(std::string_view stored_translation) {
  return "msgstr left empty: its line feeds at the ends differ from the phrase's, which msgfmt "
         "refuses\n" +
         text_comment("translation in the store: ", stored_translation);
}

std::string suggestion_comment(const std::vector<std::string>& documents, bool exact) {
  std::string comment = exact ? "suggested from: " : "suggested from a similar phrase in: ";
  for (std::size_t i = 0; i < documents.size(); ++i) {
    comment += (i ? ", " : "") + to_terminal(documents[i]);
  }
  return comment + "\n";
}

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_octal(char c) { return c >= '0' && c <= '7'; }

// The low byte of the escape that starts after the backslash at po[at];
// at moves to its last character. -1 for any other escape.
int escaped_byte(std::string_view po, std::size_t& at) {
  // The caller must have checked that po[at] exists.
  if (is_octal(po[at])) {
    unsigned value = 0;
    for (int digits = 0; digits < 3 && at < po.size() && is_octal(po[at]); ++digits, ++at) {
      value = value * 8 + unsigned(po[at] - '0');
    }
    // The loop leaves at one past the last digit, and the caller's own loop steps forward again,
    // so without this a character would be skipped.
    --at;
    return int(value & 0xFF);
  }
  if (po[at] != 'x' || at + 1 >= po.size() || hex_digit(po[at + 1]) < 0) return -1;
  unsigned value = 0;
  while (at + 1 < po.size() && hex_digit(po[at + 1]) >= 0) {
    // Masking at each digit keeps a long run of digits from overflowing and doesn't change the low
    // byte: "\x100" goes 1, 16, 256, which is masked to 0.
    value = (value * 16 + unsigned(hex_digit(po[++at]))) & 0xFF;
  }
  return int(value);
}

}  // namespace

std::size_t nul_line(std::string_view po) {
  std::size_t line = 1;
  bool in_string = false, in_comment = false;
  for (std::size_t i = 0; i < po.size(); ++i) {
    const char c = po[i];
    if (c == '\0') return line;
    if (c == '\n') {
      ++line;
      // Strings and comments end with their line, so an unclosed quote cannot change how the next
      // line is read.
      in_string = in_comment = false;
    } else if (in_string) {
      if (c == '"') in_string = false;
      // Stepping over the escape as a whole keeps an escaped quote from closing the string, and
      // makes "\\0" a backslash and a digit. A line feed after the backslash is left to the loop,
      // which counts it.
      if (c == '\\' && i + 1 < po.size() && po[i + 1] != '\n' && escaped_byte(po, ++i) == 0) {
        return line;
      }
    } else if (!in_comment && c == '"') {
      in_string = true;
    } else if (!in_comment && c == '#') {
      // Obsolete ("#~") and previous ("#|") entries hold strings too.
      in_comment = i + 1 == po.size() || (po[i + 1] != '~' && po[i + 1] != '|');
    }
  }
  return 0;
}

bool line_feeds_differ(std::string_view msgid, std::string_view msgstr) {
  // An empty text has no first or last character to compare, and front() and back() may not be
  // called on it.
  if (msgid.empty() || msgstr.empty()) return false;
  return (msgid.front() == '\n') != (msgstr.front() == '\n') ||
         (msgid.back() == '\n') != (msgstr.back() == '\n');
}

std::string language_code(std::string_view language_utf8) {
  const std::string wanted = folded(language_utf8);
  if (wanted.empty()) return "";
  const icu::Locale polish("pl");
  // The list ends with a null pointer. Both names are folded, so "Angielski" finds "en" as well,
  // and the first match wins.
  for (const char* const* code = icu::Locale::getISOLanguages(); *code; ++code) {
    icu::UnicodeString name;
    icu::Locale(*code).getDisplayLanguage(polish, name);
    std::string utf8;
    name.foldCase().toUTF8String(utf8);
    if (utf8 == wanted) return *code;
  }
  return "";
}

// Where language_code finds nothing, the Language field stays empty, but X-Tlumacz-Language still
// carries the name as given.
std::string po_header(std::string_view language_utf8) {
  return "Project-Id-Version: tlumacz\n"
         "PO-Revision-Date: " + revision_date() + "\n"
         "Last-Translator: \n"
         "Language-Team: \n"
         "Language: " + language_code(language_utf8) + "\n"
         "MIME-Version: 1.0\n"
         "Content-Type: text/plain; charset=UTF-8\n"
         "Content-Transfer-Encoding: 8bit\n"
         "X-Tlumacz-Language: " + std::string(language_utf8) + "\n";
}

}  // namespace tlumacz::cli
