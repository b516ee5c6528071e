// The host character set on POSIX: code page 852 through iconv, case folding
// and the Polish ordering through ICU.
#include <iconv.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringoptions.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>

#include "host/charset_platform.hpp"

namespace tlumacz::host::platform {
namespace {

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

Converted run(Converter& converter, std::string_view in, std::string& out) {
  if (!converter.ok()) return {Converted::no_converter};
  if (auto bad = converter.run(in, out)) return {Converted::stopped, *bad};
  return {};
}

icu::UnicodeString unicode(std::string_view utf8) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
}

}  // namespace

Converted cp852_to_utf8(std::string_view cp852, std::string& utf8) {
  thread_local Converter converter("UTF-8", "CP852");
  return run(converter, cp852, utf8);
}

Converted utf8_to_cp852(std::string_view utf8, std::string& cp852) {
  thread_local Converter converter("CP852", "UTF-8");
  return run(converter, utf8, cp852);
}

std::string fold_case(std::string_view utf8) {
  std::string folded;
  unicode(utf8).foldCase(U_FOLD_CASE_DEFAULT).toUTF8String(folded);
  return folded;
}

// The root locale, so that no locale's rules (a Turkish dotless i) apply.
std::string lower_case(std::string_view utf8) {
  std::string lowered;
  unicode(utf8).toLower(icu::Locale::getRoot()).toUTF8String(lowered);
  return lowered;
}

bool order_polish(const std::vector<std::string>& utf8_texts, std::vector<std::size_t>& order) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale("pl"), status));
  if (U_FAILURE(status)) return false;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    UErrorCode s = U_ZERO_ERROR;
    return collator->compareUTF8(utf8_texts[a], utf8_texts[b], s) == UCOL_LESS;
  });
  return true;
}

}  // namespace tlumacz::host::platform
