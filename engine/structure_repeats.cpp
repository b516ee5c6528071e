// Counting the repeats of the structure file, by what a whole save writes.
#include "engine/structure_repeats.hpp"

#include <algorithm>

namespace tlumacz::engine {
namespace {

// The bytes that a whole save writes for the section line of a section
// that is not the first: a blank line and the section line.
std::uint64_t section_line_bytes(std::string_view section) {
  std::string line = "\r\n";
  host::IniFile::append_section_line(line, section);
  return line.size();
}

std::uint64_t entry_bytes(std::string_view section, std::string_view key, std::string_view value) {
  std::string line;
  host::IniFile::append_entry(line, section, key, value, false);
  return line.size();
}

std::uint64_t less_or_zero(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

}  // namespace

std::uint64_t repeated_bytes(const host::IniFile& loaded) {
  return less_or_zero(loaded.loaded_bytes().size(), loaded.save_to_string().size());
}

AppendedLines read_appended(std::string_view bytes, const std::optional<std::string>& continued,
                            const KnownStructure& known) {
  AppendedLines appended;
  appended.lines.trim = false;
  std::string parsed;
  if (continued) {
    host::IniFile::append_section_line(parsed, *continued);
  } else {
    // Key lines of a section that is not known are no section's.
    std::size_t first = bytes.starts_with('[') ? 0 : bytes.find("\n[");
    bytes = first == std::string_view::npos ? std::string_view() : bytes.substr(first == 0 ? 0 : first + 1);
  }
  const std::size_t added_line = parsed.size();
  parsed.append(bytes);
  appended.lines.load_from_string(parsed);
  // What they repeat among themselves: more than a whole save of them writes.
  appended.repeated = less_or_zero(bytes.size() + added_line, appended.lines.save_to_string().size());
  // What they repeat of the file.
  for (const std::string& section : appended.lines.sections()) {
    const bool known_section = section == continued || known.sections->contains(section);
    if (known_section && section != continued) appended.repeated += section_line_bytes(section);
    if (!known_section) continue;
    appended.lines.for_each(section, [&](std::string_view key, std::string_view value) {
      if (known.has(section, key)) appended.repeated += entry_bytes(section, key, value);
    });
  }
  return appended;
}

}  // namespace tlumacz::engine
