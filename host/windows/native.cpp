// The Windows host layer's shared helpers: path conversion and failures.
#include "host/windows/native.hpp"

#include <algorithm>

#include "host/charset.hpp"

namespace tlumacz::host::windows {

// Turns paths into the UTF-16 form that the Windows API takes, and failed calls into a Status with
// readable text. A host path goes through to_utf8 and then utf16_path, while a path already in
// UTF-8 enters at utf16_path. Failures run the other way: the platform's UTF-16 message and the
// path come back as UTF-8 through utf8_of. Nothing is kept between calls.
std::string utf8_of(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int needed = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::string out(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), needed, nullptr, nullptr);
  return out;
}

namespace {

// The platform's text for an error code, in UTF-8, without the line break.
std::string error_text(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n > 0 && buffer ? std::wstring(buffer, n) : std::wstring();
  // FormatMessageW allocated the buffer, so it goes back with LocalFree once text holds a copy.
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.pop_back();
  }
  std::string cause = utf8_of(text);
  // When the platform has no message, code 1234 still reads "error (1234)".
  if (cause.empty()) cause = "error";
  return cause + " (" + std::to_string(error) + ")";
}

}  // namespace

Status failure(std::string_view what, const std::wstring& path, DWORD error) {
  return Status::Error(std::string(what) + " \"" + utf8_of(path) + "\": " + error_text(error));
}

Status native_path(std::string_view host_path, std::wstring& path) {
  path.clear();
  // The API ends a path at its first NUL, so "a\0b" would name the file "a".
  if (host_path.find('\0') != std::string_view::npos) {
    return Status::Error("a file name holds a NUL character");
  }
  std::string utf8;
  if (Status converted = to_utf8(host_path, utf8); !converted) return converted;
  return utf16_path(utf8, path);
}

Status utf16_path(std::string_view utf8, std::wstring& path) {
  path.clear();
  if (utf8.find('\0') != std::string_view::npos) return Status::Error("a file name holds a NUL character");
  if (!utf8.empty()) {
    const int size = static_cast<int>(utf8.size());
    // Broken UTF-8 is refused rather than replaced, since a replaced character could name another
    // file.
    const int needed = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (needed <= 0) return Status::Error("a file name cannot be written in UTF-16");
    path.resize(static_cast<std::size_t>(needed));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, path.data(), needed);
  }
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return {};
}

}  // namespace tlumacz::host::windows
