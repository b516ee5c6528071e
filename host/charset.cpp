// The host character set: the process-wide choice, validation, literals and
// the portable half of conversions and case folding; the platform does the
// code page and Unicode work (charset_platform.hpp).
#include "host/charset.hpp"

#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <utility>

#include "host/charset_platform.hpp"
#include "host/utf8.hpp"

namespace tlumacz::host {
namespace {

// Relaxed order is enough because no other data is published through this value. Texts converted
// before a change keep their old bytes.
std::atomic<Charset> current_charset{Charset::cp852};

Status no_converter() { return Status::Error("no converter between CP852 and UTF-8"); }

// first_ill_formed gives the text's size when it finds nothing wrong, so an empty text is well
// formed.
bool well_formed(std::string_view text) { return utf8::first_ill_formed(text) == text.size(); }

Status invalid_utf8(std::size_t offset) {
  return Status::Error("invalid UTF-8 at byte " + std::to_string(offset));
}

// `character "€" (U+20AC) cannot be written in CP852`, for the character
// that starts at offset of the well-formed text utf8.
Status unrepresentable(std::string_view utf8, std::size_t offset) {
  std::size_t end = offset;
  // next moves end past the character, so offset to end spans its bytes. The parameter utf8 does
  // not hide the namespace here, as lookup before :: skips variables.
  const char32_t c = utf8::next(utf8, end);
  // Even eight hexadecimal digits need only 11 bytes with "U+" and the terminating NUL.
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  return Status::Error("character \"" + std::string(utf8.substr(offset, end - offset)) + "\" (" +
                       code + ") cannot be written in " +
                       std::string(charset_name(Charset::cp852)));
}

bool is_ascii(std::string_view text) {
  for (char ch : text) {
    // char may be signed; without the cast a byte such as 0xA9 would be negative and pass as
    // ASCII.
    if (static_cast<unsigned char>(ch) >= 0x80) return false;
  }
  return true;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return ascii_lower(a) == ascii_lower(b);
}

}  // namespace

Charset host_charset() { return current_charset.load(std::memory_order_relaxed); }

void set_host_charset(Charset charset) { current_charset.store(charset, std::memory_order_relaxed); }

std::string_view charset_name(Charset charset) {
  return charset == Charset::utf8 ? "UTF-8" : "CP852";
}

// On false, charset keeps the caller's value. Only ASCII case is ignored, so the result does not
// depend on the current host set.
bool parse_charset(std::string_view name, Charset& charset) {
  for (std::string_view known : {"cp852", "852", "ibm852"}) {
    if (equal_ignoring_ascii_case(name, known)) {
      charset = Charset::cp852;
      return true;
    }
  }
  for (std::string_view known : {"utf-8", "utf8"}) {
    if (equal_ignoring_ascii_case(name, known)) {
      charset = Charset::utf8;
      return true;
    }
  }
  return false;
}

Status to_utf8(std::string_view host_text, std::string& utf8) {
  utf8.clear();
  // ASCII bytes are the same in both sets, so such texts convert even where the platform has no
  // converter. host_text must not view utf8's own buffer, which was just cleared.
  if (is_ascii(host_text)) {
    utf8.assign(host_text);
    return {};
  }
  if (host_charset() == Charset::utf8) {
    if (std::size_t bad = utf8::first_ill_formed(host_text); bad != host_text.size()) {
      return invalid_utf8(bad);
    }
    utf8.assign(host_text);
    return {};
  }
  const platform::Converted converted = platform::cp852_to_utf8(host_text, utf8);
  if (converted.result == platform::Converted::no_converter) return no_converter();
  if (converted.result == platform::Converted::stopped) {
    // The platform appends as it goes, so the part converted before the stop is dropped and a
    // failure leaves the output empty.
    utf8.clear();
    return Status::Error("byte " + std::to_string(converted.offset) + " cannot be read as CP852");
  }
  return {};
}

Status from_utf8(std::string_view utf8, std::string& host_text) {
  host_text.clear();
  // Checked before anything else, even for a CP852 host: utf8_to_cp852 and unrepresentable both
  // rely on well-formed input.
  if (std::size_t bad = utf8::first_ill_formed(utf8); bad != utf8.size()) return invalid_utf8(bad);
  if (host_charset() == Charset::utf8 || is_ascii(utf8)) {
    host_text.assign(utf8);
    return {};
  }
  const platform::Converted converted = platform::utf8_to_cp852(utf8, host_text);
  if (converted.result == platform::Converted::no_converter) return no_converter();
  if (converted.result == platform::Converted::stopped) {
    host_text.clear();
    return unrepresentable(utf8, converted.offset);
  }
  return {};
}

std::string host_text_or_bytes(std::string_view utf8) {
  std::string host_text;
  if (!from_utf8(utf8, host_text)) return std::string(utf8);
  return host_text;
}

std::string literal(std::string_view utf8) {
  std::string host_text;
  // Converted outside the assert, because NDEBUG removes the assert's whole expression and the
  // conversion must still run.
  Status converted = from_utf8(utf8, host_text);
  assert(converted && "a literal of the library cannot be written in the host character set");
  if (!converted) return std::string(utf8);
  return host_text;
}

// Full case folding maps the ASCII letters to lower case and leaves every
// other ASCII character alone, so ASCII texts need no platform call.
std::string fold_case(std::string_view host_text) {
  if (is_ascii(host_text)) return ascii_lower(host_text);
  std::string utf8;
  // The fallback starts from host_text again, since a failed to_utf8 leaves utf8 empty. Its result
  // then holds the original bytes, not UTF-8.
  if (!to_utf8(host_text, utf8)) return ascii_lower(host_text);
  return fold_case_utf8(utf8);
}

std::string fold_case_utf8(std::string_view utf8) {
  // platform::fold_case takes only well-formed, non-ASCII text, so both other kinds are handled
  // here.
  if (is_ascii(utf8) || !well_formed(utf8)) return ascii_lower(utf8);
  return platform::fold_case(utf8);
}

namespace {

// Small accented letters after case folding (UTF-8), each with its letter.
constexpr std::pair<std::string_view, char> kAccented[] = {
    {"ą", 'a'}, {"ć", 'c'}, {"ę", 'e'}, {"ł", 'l'}, {"ń", 'n'}, {"ó", 'o'}, {"ś", 's'},
    {"ź", 'z'}, {"ż", 'z'}, {"à", 'a'}, {"á", 'a'}, {"â", 'a'}, {"ã", 'a'}, {"ä", 'a'},
    {"å", 'a'}, {"ç", 'c'}, {"č", 'c'}, {"è", 'e'}, {"é", 'e'}, {"ê", 'e'}, {"ë", 'e'},
    {"ě", 'e'}, {"ì", 'i'}, {"í", 'i'}, {"î", 'i'}, {"ï", 'i'}, {"ñ", 'n'}, {"ň", 'n'},
    {"ò", 'o'}, {"ô", 'o'}, {"õ", 'o'}, {"ö", 'o'}, {"ő", 'o'}, {"ø", 'o'}, {"ř", 'r'},
    {"š", 's'}, {"ť", 't'}, {"ù", 'u'}, {"ú", 'u'}, {"û", 'u'}, {"ü", 'u'}, {"ű", 'u'},
    {"ů", 'u'}, {"ý", 'y'}, {"ÿ", 'y'}, {"ž", 'z'}, {"đ", 'd'}, {"ď", 'd'},
};

// The folded UTF-8 text with its accented letters replaced.
std::string without_accents(const std::string& folded) {
  if (is_ascii(folded)) return folded;
  std::string out;
  out.reserve(folded.size());
  for (std::size_t i = 0; i < folded.size();) {
    if (static_cast<unsigned char>(folded[i]) < 0x80) {
      out.push_back(folded[i++]);
      continue;
    }
    bool replaced = false;
    for (const auto& [accented, plain] : kAccented) {
      if (folded.compare(i, accented.size(), accented) == 0) {
        out.push_back(plain);
        i += accented.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out.push_back(folded[i++]);
  }
  return out;
}

// fold_for_search of a text already in UTF-8.
std::string fold_for_search_utf8(std::string_view utf8) {
  return without_accents(fold_case_utf8(utf8));
}

// Each CP852 byte as fold_for_search folds it. CP852 holds one character per
// byte, so a text folds character by character: made once, this costs a
// table lookup per byte instead of a conversion of the whole text. No byte
// folds to more than kMostBytes (a box-drawing character is three bytes of
// UTF-8; "ß" becomes "ss").
constexpr std::size_t kMostBytes = 4;
struct Cp852SearchFolding {
  struct Folded {
    char bytes[kMostBytes] = {};
    std::size_t size = 0;
  } of[256];
  Cp852SearchFolding() {
    for (int byte = 0; byte < 256; ++byte) {
      const char c = static_cast<char>(byte);
      std::string folded(1, c), utf8;
      if (byte < 0x80) {
        folded = ascii_lower(folded);
      } else if (platform::cp852_to_utf8(folded, utf8).result == platform::Converted::ok) {
        folded = fold_for_search_utf8(utf8);
      }
      if (folded.size() > kMostBytes) folded.assign(1, c);
      std::copy(folded.begin(), folded.end(), of[byte].bytes);
      of[byte].size = folded.size();
    }
  }
};

}  // namespace

std::string fold_for_search(std::string_view host_text) {
  return without_accents(fold_case(host_text));
}

void append_fold_for_search(std::string& out, std::string_view host_text) {
  if (host_charset() == Charset::utf8 && !is_ascii(host_text)) {
    out += fold_for_search(host_text);
    return;
  }
  static const Cp852SearchFolding folding;
  const std::size_t at = out.size();
  out.resize(at + kMostBytes * host_text.size());
  char* next = out.data() + at;
  for (char c : host_text) {
    const Cp852SearchFolding::Folded& folded = folding.of[static_cast<unsigned char>(c)];
    std::memcpy(next, folded.bytes, kMostBytes);
    next += folded.size;
  }
  out.resize(static_cast<std::size_t>(next - out.data()));
}

std::string lower_case(std::string_view host_text) {
  if (is_ascii(host_text)) return ascii_lower(host_text);
  std::string utf8, result;
  if (!to_utf8(host_text, utf8)) return ascii_lower(host_text);
  // The way back can fail too, when a small letter has no place in the host set; then the
  // non-ASCII letters stay as they were.
  if (!from_utf8(platform::lower_case(utf8), result)) return ascii_lower(host_text);
  return result;
}

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace tlumacz::host
