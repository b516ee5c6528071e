// What every function of the C interface uses at its edge: no exception
// crosses it, texts come in as nullable C strings and go out as copies that
// the caller frees with free() (tlumacz_free).
#pragma once

#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

namespace tlumacz::host {

// Runs body; on any exception returns fallback instead.
template <class Body, class Result>
Result guarded(Body&& body, Result fallback) noexcept {
  try {
    return body();
  } catch (...) {
    return fallback;
  }
}

template <class Body>
void guarded_void(Body&& body) noexcept {
  try {
    body();
  } catch (...) {
  }
}

// The text of a C string; NULL is the empty text.
inline std::string_view c_view(const char* text) {
  return text ? std::string_view(text) : std::string_view();
}

// A copy in memory from malloc, NUL-terminated; throws std::bad_alloc.
inline char* c_copy(std::string_view text) {
  char* out = static_cast<char*>(std::malloc(text.size() + 1));
  if (!out) throw std::bad_alloc();
  std::memcpy(out, text.data(), text.size());
  out[text.size()] = '\0';
  return out;
}

}  // namespace tlumacz::host
