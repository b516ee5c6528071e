// The host character set on Windows: code page 852, case folding and the
// Polish ordering through the platform's national language support.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/charset_platform.hpp"
#include "host/utf8.hpp"

namespace tlumacz::host::platform {
namespace {

constexpr UINT kCp852 = 852;

// The UTF-16 form of a UTF-8 text; ill-formed sequences become U+FFFD.
std::wstring wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), size);
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return out;
}

// Appends the UTF-16 text to out in the code page; false when it has no
// converter or the code page cannot hold a character.
bool narrow(UINT code_page, std::wstring_view text, std::string& out) {
  if (text.empty()) return true;
  const int size = static_cast<int>(text.size());
  const bool utf8 = code_page == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL used_default = FALSE;
  BOOL* used = utf8 ? nullptr : &used_default;
  const int needed = WideCharToMultiByte(code_page, flags, text.data(), size, nullptr, 0, nullptr, used);
  if (needed <= 0 || used_default) return false;
  const std::size_t done = out.size();
  out.resize(done + static_cast<std::size_t>(needed));
  WideCharToMultiByte(code_page, flags, text.data(), size, out.data() + done, needed, nullptr, used);
  return true;
}

std::string utf8_of(std::wstring_view text) {
  std::string out;
  narrow(CP_UTF8, text, out);
  return out;
}

// LCMapStringEx over the whole text, linguistic casing so that signs such as
// the Kelvin sign fold to their letters.
std::wstring map_case(std::wstring_view text, DWORD flags) {
  if (text.empty()) return {};
  flags |= LCMAP_LINGUISTIC_CASING;
  const int size = static_cast<int>(text.size());
  const int needed = LCMapStringEx(LOCALE_NAME_INVARIANT, flags, text.data(), size, nullptr, 0,
                                   nullptr, nullptr, 0);
  if (needed <= 0) return std::wstring(text);
  std::wstring out(static_cast<std::size_t>(needed), L'\0');
  LCMapStringEx(LOCALE_NAME_INVARIANT, flags, text.data(), size, out.data(), needed, nullptr,
                nullptr, 0);
  return out;
}

// Ligatures such as "ß" written out as their letters ("ss"), as full case
// folding does.
std::wstring expand_ligatures(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int needed = FoldStringW(MAP_EXPAND_LIGATURES, text.data(), size, nullptr, 0);
  if (needed <= 0) return std::wstring(text);
  std::wstring out(static_cast<std::size_t>(needed), L'\0');
  FoldStringW(MAP_EXPAND_LIGATURES, text.data(), size, out.data(), needed);
  return out;
}

}  // namespace

Converted cp852_to_utf8(std::string_view cp852, std::string& utf8) {
  if (cp852.empty()) return {};
  const int size = static_cast<int>(cp852.size());
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  const int n = MultiByteToWideChar(kCp852, MB_ERR_INVALID_CHARS, cp852.data(), size, text.data(), size);
  if (n <= 0) {
    if (GetLastError() == ERROR_INVALID_PARAMETER) return {Converted::no_converter};
    // Every byte of code page 852 is a character; find the one that is not.
    for (std::size_t i = 0; i < cp852.size(); ++i) {
      wchar_t c;
      if (MultiByteToWideChar(kCp852, MB_ERR_INVALID_CHARS, cp852.data() + i, 1, &c, 1) != 1) {
        return {Converted::stopped, i};
      }
    }
    return {Converted::stopped, 0};
  }
  text.resize(static_cast<std::size_t>(n));
  narrow(CP_UTF8, text, utf8);
  return {};
}

Converted utf8_to_cp852(std::string_view utf8, std::string& cp852) {
  if (!IsValidCodePage(kCp852)) return {Converted::no_converter};
  if (narrow(kCp852, wide(utf8), cp852)) return {};
  // Find the first character that the code page cannot hold.
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t start = i;
    utf8::next(utf8, i);
    std::string ignored;
    if (!narrow(kCp852, wide(utf8.substr(start, i - start)), ignored)) {
      return {Converted::stopped, start};
    }
  }
  return {Converted::stopped, 0};
}

// Upper case first, then lower case, so that letters with several lower-case
// forms (final sigma, long s) fold to one.
std::string fold_case(std::string_view utf8) {
  const std::wstring expanded = expand_ligatures(wide(utf8));
  return utf8_of(map_case(map_case(expanded, LCMAP_UPPERCASE), LCMAP_LOWERCASE));
}

// Linguistic casing over the invariant locale: no one language's rules. The
// one letter whose Unicode lower case is two characters, "İ", keeps its dot
// as a combining character ("i̇"), where the platform would drop it.
std::string lower_case(std::string_view utf8) {
  std::wstring text;
  for (wchar_t c : wide(utf8)) {
    if (c == L'\u0130') {
      text += L"i\u0307";
    } else {
      text += c;
    }
  }
  return utf8_of(map_case(text, LCMAP_LOWERCASE));
}

bool order_polish(const std::vector<std::string>& utf8_texts, std::vector<std::size_t>& order) {
  static constexpr wchar_t kPolish[] = L"pl-PL";
  if (!IsValidLocaleName(kPolish)) return false;
  std::vector<std::wstring> texts;
  texts.reserve(utf8_texts.size());
  for (const std::string& text : utf8_texts) texts.push_back(wide(text));
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return CompareStringEx(kPolish, 0, texts[a].data(), static_cast<int>(texts[a].size()),
                           texts[b].data(), static_cast<int>(texts[b].size()), nullptr, nullptr,
                           0) == CSTR_LESS_THAN;
  });
  return true;
}

}  // namespace tlumacz::host::platform
