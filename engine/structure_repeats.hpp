// How much of the structure file a whole save would not write again: the
// section lines of sections that come again and the key lines of keys that
// come again, which appends leave (this process's and others'). When they
// make up a quarter of the file, the next write saves it whole.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "host/ini_file.hpp"

namespace tlumacz::engine {

// The bytes of a whole file that a whole save of it would not write.
std::uint64_t repeated_bytes(const host::IniFile& loaded);

// What is known of a file before lines appended to it: its sections, and
// whether it holds a key.
struct KnownStructure {
  const std::unordered_set<std::string>* sections = nullptr;
  std::function<bool(std::string_view section, std::string_view key)> has;
};

// Lines appended (at the start of a line) to a file that is known: how many
// of their bytes repeat what the file held or what they hold twice, and
// their sections and keys, parsed. continued is the section of the file's
// last section line, to which key lines at the start belong; when it is not
// known, lines before the first section line are left out.
struct AppendedLines {
  std::uint64_t repeated = 0;
  host::IniFile lines;
};
AppendedLines read_appended(std::string_view bytes, const std::optional<std::string>& continued,
                            const KnownStructure& known);

}  // namespace tlumacz::engine
