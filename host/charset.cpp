// The host character set: the process-wide choice, conversions through iconv
// and case folding through ICU.
#include "host/charset.hpp"

#include <iconv.h>
#include <unicode/stringoptions.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <atomic>
#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "host/helpers.hpp"

namespace tlumacz::host {
namespace {

std::atomic<Charset> current_charset{Charset::cp852};

// One iconv descriptor, opened on first use in a thread and kept for the
// thread's life: opening one costs far more than a short conversion.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != invalid(); }

  // Converts in, appending to out. On failure returns the offset of the first
  // byte that could not be converted.
  std::optional<std::size_t> run(std::string_view in, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    char* in_next = const_cast<char*>(in.data());
    std::size_t in_left = in.size();
    std::size_t done = out.size();
    out.resize(done + in.size() + 16);
    while (in_left > 0) {
      char* out_next = out.data() + done;
      std::size_t out_left = out.size() - done;
      std::size_t result = iconv(cd_, &in_next, &in_left, &out_next, &out_left);
      done = out.size() - out_left;
      if (result != static_cast<std::size_t>(-1)) break;
      if (errno != E2BIG) {
        out.resize(done);
        return in.size() - in_left;
      }
      out.resize(out.size() * 2);
    }
    out.resize(done);
    return std::nullopt;
  }

 private:
  static iconv_t invalid() { return reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1)); }
  iconv_t cd_;
};

Converter& cp852_to_utf8() {
  thread_local Converter converter("UTF-8", "CP852");
  return converter;
}

Converter& utf8_to_cp852() {
  thread_local Converter converter("CP852", "UTF-8");
  return converter;
}

Status no_converter() { return Status::Error("iconv cannot convert between CP852 and UTF-8"); }

// The offset of the first byte that does not start a well-formed UTF-8
// character, or nothing when the whole text is well formed.
std::optional<std::size_t> invalid_utf8_offset(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t start = i;
    UChar32 c;
    U8_NEXT(bytes, i, text.size(), c);
    if (c < 0) return start;
  }
  return std::nullopt;
}

Status invalid_utf8(std::size_t offset) {
  return Status::Error("invalid UTF-8 at byte " + std::to_string(offset));
}

// `character "€" (U+20AC) cannot be written in CP852`, for the character
// that starts at offset of the well-formed text utf8.
Status unrepresentable(std::string_view utf8, std::size_t offset) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
  std::size_t end = offset;
  UChar32 c;
  U8_NEXT(bytes, end, utf8.size(), c);
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  return Status::Error("character \"" + std::string(utf8.substr(offset, end - offset)) + "\" (" +
                       code + ") cannot be written in " +
                       std::string(charset_name(Charset::cp852)));
}

bool is_ascii(std::string_view text) {
  for (char ch : text) {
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
  if (!is_ascii(host_text) && host_charset() == Charset::utf8) {
    if (auto bad = invalid_utf8_offset(host_text)) return invalid_utf8(*bad);
  }
  if (is_ascii(host_text) || host_charset() == Charset::utf8) {
    utf8.assign(host_text);
    return {};
  }
  Converter& converter = cp852_to_utf8();
  if (!converter.ok()) return no_converter();
  if (auto bad = converter.run(host_text, utf8)) {
    return Status::Error("byte " + std::to_string(*bad) + " cannot be read as CP852");
  }
  return {};
}

Status from_utf8(std::string_view utf8, std::string& host_text) {
  host_text.clear();
  if (auto bad = invalid_utf8_offset(utf8)) return invalid_utf8(*bad);
  if (host_charset() == Charset::utf8 || is_ascii(utf8)) {
    host_text.assign(utf8);
    return {};
  }
  Converter& converter = utf8_to_cp852();
  if (!converter.ok()) return no_converter();
  if (auto bad = converter.run(utf8, host_text)) return unrepresentable(utf8, *bad);
  return {};
}

std::string host_text_or_bytes(std::string_view utf8) {
  std::string host_text;
  if (!from_utf8(utf8, host_text)) return std::string(utf8);
  return host_text;
}

std::string literal(std::string_view utf8) {
  std::string host_text;
  Status converted = from_utf8(utf8, host_text);
  assert(converted && "a literal of the library cannot be written in the host character set");
  if (!converted) return std::string(utf8);
  return host_text;
}

// Full case folding maps the ASCII letters to lower case and leaves every
// other ASCII character alone, so ASCII texts need no ICU.
std::string fold_case(std::string_view host_text) {
  if (is_ascii(host_text)) return ascii_lower(host_text);
  std::string utf8;
  if (!to_utf8(host_text, utf8)) return ascii_lower(host_text);
  return fold_case_utf8(utf8);
}

std::string fold_case_utf8(std::string_view utf8) {
  if (is_ascii(utf8) || invalid_utf8_offset(utf8)) return ascii_lower(utf8);
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
  std::string folded;
  text.foldCase(U_FOLD_CASE_DEFAULT).toUTF8String(folded);
  return folded;
}

}  // namespace tlumacz::host
