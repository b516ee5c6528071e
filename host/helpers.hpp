// Small text and file helpers of the host's helper library.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tlumacz::host {

// The texts in order with separator between neighbours.
std::string AJoin(const std::vector<std::string>& texts, std::string_view separator);
// True exactly when text begins with prefix.
bool StartsWith(std::string_view text, std::string_view prefix);
// The helper library's DeleteFile: deletes the file if it exists; does
// nothing otherwise. Failures are silent. Named otherwise here because
// <windows.h> makes DeleteFile a macro.
void RemoveFile(std::string_view path);

// Hashes texts, so that maps keyed by std::string can be searched with a
// std::string_view without a copy. Not noexcept on purpose: libstdc++ then
// keeps each node's hash code and never hashes a key twice.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
template <class Mapped>
using TextMap = std::unordered_map<std::string, Mapped, TextHash, std::equal_to<>>;

}  // namespace tlumacz::host
