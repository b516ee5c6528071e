// The checks of a translation against its phrase: each compares one feature
// of the two texts that a printout shows (the "!" marker, the marks that end
// them, blanks, line breaks, placeholders) or looks at the translation
// alone, and names what it finds in Polish and English.
#include "engine/checks.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "engine/label.hpp"
#include "engine/text_scan.hpp"
#include "host/charset.hpp"
#include "host/value.hpp"

namespace tlumacz::engine {
namespace {

using checks::Check;
using checks::CheckSettings;
using checks::Fault;

// The Polish name (UTF-8 here, in the host character set in the fault) and
// the English one, each with "{}" standing for the quoted text.
Fault named(Check check, std::string_view polish, std::string_view english,
            std::string_view quoted = {}) {
  const auto fill = [&](std::string text) {
    if (const std::size_t at = text.find("{}"); at != std::string::npos) {
      text.replace(at, 2, quoted);
    }
    return text;
  };
  return {check, fill(host::literal(polish)), fill(std::string(english))};
}

bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }
// Blanks of any kind, a carriage return in its stored form "^" too.
bool is_blank(char c) { return is_space_or_tab(c) || c == '\r' || c == '\n' || c == '^'; }
bool is_mark(char c) { return c == '!' || c == ':' || c == '?' || c == '.'; }

void check_marker(std::string_view phrase, std::string_view translation,
                  std::vector<Fault>& found) {
  const bool in_phrase = phrase.starts_with('!'), in_translation = translation.starts_with('!');
  if (in_phrase && !in_translation) {
    found.push_back(named(Check::marker, "Brak '!' na początku", "Missing '!' at the start"));
  } else if (in_translation && !in_phrase) {
    found.push_back(named(Check::marker, "Zbędny '!' na początku", "Extra '!' at the start"));
  }
}

// The marks of the run of marks and blanks that ends the text, in order.
std::string ending_marks(std::string_view text) {
  std::size_t start = text.size();
  while (start > 0 && (is_mark(text[start - 1]) || is_blank(text[start - 1]))) --start;
  std::string marks;
  for (char c : text.substr(start)) {
    if (is_mark(c)) marks += c;
  }
  return marks;
}

void check_ending(std::string_view phrase, std::string_view translation,
                  std::vector<Fault>& found) {
  const std::string in_phrase = ending_marks(phrase), in_translation = ending_marks(translation);
  for (const char mark : {'!', ':', '?', '.'}) {
    const auto p = std::count(in_phrase.begin(), in_phrase.end(), mark);
    const auto t = std::count(in_translation.begin(), in_translation.end(), mark);
    const std::string quoted(1, mark);
    if (p > t) found.push_back(named(Check::ending, "Brak '{}' na końcu", "Missing '{}' at the end", quoted));
    if (t > p) found.push_back(named(Check::ending, "Zbędny '{}' na końcu", "Extra '{}' at the end", quoted));
  }
}

std::size_t leading_blanks(std::string_view text) {
  return static_cast<std::size_t>(
      std::find_if_not(text.begin(), text.end(), is_space_or_tab) - text.begin());
}
std::size_t trailing_blanks(std::string_view text) {
  return static_cast<std::size_t>(
      std::find_if_not(text.rbegin(), text.rend(), is_space_or_tab) - text.rbegin());
}

void check_blanks(std::string_view phrase, std::string_view translation,
                  std::vector<Fault>& found) {
  if (leading_blanks(phrase) != leading_blanks(translation)) {
    found.push_back(named(Check::leading_blanks, "Inna liczba odstępów na początku",
                          "Different number of blanks at the start"));
  }
  if (trailing_blanks(phrase) != trailing_blanks(translation)) {
    found.push_back(named(Check::trailing_blanks, "Inna liczba odstępów na końcu",
                          "Different number of blanks at the end"));
  }
}

// What the checks that look through a whole text need of it, from one pass.
struct Scanned {
  std::size_t line_feeds = 0;
  std::size_t carriage_returns = 0;  // "^" too
  bool placeholder_marks = false;    // "%", "{" or "}"
  bool two_spaces = false;
};

Scanned scanned(std::string_view text) {
  Scanned found;
  char before = 0;
  for (char c : text) {
    switch (c) {
      case '\n': ++found.line_feeds; break;
      case '^':
      case '\r': ++found.carriage_returns; break;
      case '%':
      case '{':
      case '}': found.placeholder_marks = true; break;
      case ' ': found.two_spaces = found.two_spaces || before == ' '; break;
      default: break;
    }
    before = c;
  }
  return found;
}

void check_line_breaks(const Scanned& phrase, const Scanned& translation, std::vector<Fault>& found) {
  if (phrase.line_feeds != translation.line_feeds) {
    found.push_back(named(Check::line_feeds, "Inna liczba nowych wierszy",
                          "Different number of line feeds"));
  }
  if (phrase.carriage_returns != translation.carriage_returns) {
    found.push_back(named(Check::carriage_returns, "Inna liczba znaków '^'",
                          "Different number of carriage returns (^)"));
  }
}

bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
std::size_t skip(std::string_view text, std::size_t at, bool (*take)(char)) {
  while (at < text.size() && take(text[at])) ++at;
  return at;
}

// The end of a printf placeholder that starts at the "%" at (%d, %-5s,
// %.2f, %1$s, %ld) or of a numbered one (%1); at itself when there is none.
std::size_t percent_end(std::string_view text, std::size_t at) {
  std::size_t i = skip(text, at + 1, is_digit);
  const std::size_t number_end = i;
  if (i > at + 1 && i < text.size() && text[i] == '$') ++i;
  i = skip(text, i, [](char c) { return c == '-' || c == '+' || c == '#' || c == '0'; });
  i = skip(text, i, is_digit);
  if (i + 1 < text.size() && text[i] == '.' && is_digit(text[i + 1])) i = skip(text, i + 1, is_digit);
  i = skip(text, i, [](char c) { return std::string_view("hlLzjt").find(c) != std::string_view::npos; });
  if (i < text.size() && std::string_view("diouxXeEfFgGaAcsp").find(text[i]) != std::string_view::npos) {
    return i + 1;
  }
  return number_end > at + 1 ? number_end : at;
}

bool is_name_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// The end of a placeholder in braces that starts at the "{" at ({0},
// {nazwa}, {0:N2}); at itself when there is none.
std::size_t brace_end(std::string_view text, std::size_t at) {
  std::size_t i = skip(text, at + 1, is_name_char);
  if (i == at + 1) return at;
  if (i < text.size() && text[i] == ':') {
    i = skip(text, i + 1, [](char c) { return c != '{' && c != '}' && !is_blank(c); });
  }
  return i < text.size() && text[i] == '}' ? i + 1 : at;
}

// The placeholders of the text, sorted; "%%", "{{" and "}}" stand for their
// characters.
std::vector<std::string_view> placeholders(std::string_view text) {
  std::vector<std::string_view> found;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if ((c == '%' || c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
      i += 2;
      continue;
    }
    const std::size_t end = c == '%' ? percent_end(text, i) : c == '{' ? brace_end(text, i) : i;
    if (end > i) found.push_back(text.substr(i, end - i));
    i = std::max(end, i + 1);
  }
  std::sort(found.begin(), found.end());
  return found;
}

void check_placeholders(std::string_view phrase, std::string_view translation,
                        std::vector<Fault>& found) {
  const std::vector<std::string_view> in_phrase = placeholders(phrase);
  const std::vector<std::string_view> in_translation = placeholders(translation);
  std::vector<std::string_view> missing, extra;
  std::set_difference(in_phrase.begin(), in_phrase.end(), in_translation.begin(),
                      in_translation.end(), std::back_inserter(missing));
  std::set_difference(in_translation.begin(), in_translation.end(), in_phrase.begin(),
                      in_phrase.end(), std::back_inserter(extra));
  missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
  extra.erase(std::unique(extra.begin(), extra.end()), extra.end());
  for (std::string_view p : missing) {
    found.push_back(named(Check::placeholders, "Brak '{}'", "Missing placeholder '{}'", p));
  }
  for (std::string_view p : extra) {
    found.push_back(named(Check::placeholders, "Zbędny '{}'", "Extra placeholder '{}'", p));
  }
}

// A letter once accents are folded off: Polish and Western letters count,
// digits, marks and symbols do not.
bool holds_letter(std::string_view text) {
  const std::string folded = host::fold_for_search(text);
  return std::any_of(folded.begin(), folded.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Runs of two or more spaces between the first and the last character that
// is not blank.
std::size_t double_spaces(std::string_view text) {
  std::size_t first = 0, last = text.size();
  while (first < last && is_blank(text[first])) ++first;
  while (last > first && is_blank(text[last - 1])) --last;
  std::size_t runs = 0;
  for (std::size_t i = first; i + 1 < last;) {
    if (text[i] != ' ' || text[i + 1] != ' ') {
      ++i;
      continue;
    }
    ++runs;
    while (i < last && text[i] == ' ') ++i;
  }
  return runs;
}

Fault charset_fault() {
  return named(Check::charset, "Znak spoza zestawu znaków",
               "Character outside the host character set");
}

// An edge of a text at which no check finds anything: no blank at its start,
// and neither a blank nor a mark at its end.
bool plain_edges(std::string_view text) {
  if (text.empty()) return true;
  const char last = text.back();
  return !is_space_or_tab(text.front()) && !is_blank(last) && !is_mark(last);
}

// True when none of the checks can find a fault, as is so for most
// translations: both texts begin alike with "!" or without, have plain
// edges, hold no line break and no placeholder mark, the translation holds
// no two spaces in a row (nor, with UTF-8 as the host character set, a byte
// that could be outside it) and is not a fault for being equal to the phrase.
bool plainly_faultless(std::string_view phrase, std::string_view translation,
                       const CheckSettings& settings) {
  if (phrase.starts_with('!') != translation.starts_with('!')) return false;
  if (!plain_edges(phrase) || !plain_edges(translation)) return false;
  if (settings.equal_to_phrase && translation == phrase) return false;
  if (scan_for_checks(phrase) & scan::kMarks) return false;
  const unsigned in_translation = scan_for_checks(translation);
  if (in_translation & (scan::kMarks | scan::kTwoSpaces)) return false;
  return !(in_translation & scan::kHighBytes) || host::host_charset() != host::Charset::utf8;
}

}  // namespace

std::string_view check_id(Check check) {
  static constexpr std::array<std::string_view, 10> kIds{
      "marker",        "ending",          "leading_blanks", "trailing_blanks", "line_feeds",
      "carriage_returns", "placeholders", "equal_to_phrase", "double_spaces", "charset"};
  return kIds[static_cast<std::size_t>(check)];
}

std::vector<Fault> check_translation(std::string_view phrase, std::string_view translation,
                                     const CheckSettings& settings) {
  std::vector<Fault> found;
  if (host::is_empty(translation) || plainly_faultless(phrase, translation, settings)) return found;
  check_marker(phrase, translation, found);
  check_ending(phrase, translation, found);
  check_blanks(phrase, translation, found);
  const Scanned in_phrase = scanned(phrase), in_translation = scanned(translation);
  check_line_breaks(in_phrase, in_translation, found);
  // Most texts hold no placeholder, which needs no lists.
  if (in_phrase.placeholder_marks || in_translation.placeholder_marks) {
    check_placeholders(phrase, translation, found);
  }
  if (settings.equal_to_phrase && translation == phrase && holds_letter(phrase)) {
    found.push_back(named(Check::equal_to_phrase, "Tłumaczenie równe frazie",
                          "Translation equal to the phrase"));
  }
  if (in_translation.two_spaces && double_spaces(translation) > double_spaces(phrase)) {
    found.push_back(named(Check::double_spaces, "Podwójna spacja", "Double space"));
  }
  std::string utf8;
  if (host::host_charset() == host::Charset::utf8 && !host::to_utf8(translation, utf8)) {
    found.push_back(charset_fault());
  }
  return found;
}

std::vector<Fault> check_label(std::string_view text, std::string_view translation,
                               const CheckSettings& settings) {
  return check_translation(text.substr(0, label_suffix_start(text)), translation, settings);
}

std::vector<Fault> check_charset(std::string_view utf8) {
  std::string host_text;
  if (host::from_utf8(utf8, host_text)) return {};
  return {charset_fault()};
}

}  // namespace tlumacz::engine
