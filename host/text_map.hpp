// TextMap: a map keyed by texts that is searched with a std::string_view
// without a copy of the key.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tlumacz::host {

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
