// IniFile: the host's settings file of sections, keys and values, kept in
// memory, loaded from and saved to the host's file system.
//
// Byte format, as the host writes it: "[Section]" lines and "key=value" lines
// with CRLF line ends (LF-only files load too), texts in the host character
// set, nothing converted. Lines whose first non-blank character is ";" or "#"
// are comments. A key line splits at its first "=" (after a quoted key, at
// the "=" that follows it). A line that is neither a section, a key line nor
// a comment is skipped, and so are key lines before the first section line
// and "[" lines without "]"; loading never fails on content, but the number
// of the first line skipped so is kept (first_bad_line), since a save
// rewrites the file without it. A key that comes
// again takes the later value and keeps its first place; a section that comes
// again gets the keys of both.
//
// Quoting. Every key, value and section name that plain INI can hold is
// written plain. One that it cannot hold is written between double quotes:
//   - a key that is empty, contains "=", CR or LF, starts with '"', "[", ";"
//     or "#", or starts or ends with a space or a tab;
//   - a value that contains CR or LF, starts with '"', or starts or ends with
//     a space or a tab;
//   - a section name that contains "]", CR or LF, starts with '"', or starts
//     or ends with a space or a tab.
// Inside quotes, "\\" stands for a backslash, "\"" for a double quote, "\r"
// for a carriage return and "\n" for a line feed; every other byte stands for
// itself. On reading, a field that starts with '"' is taken as quoted only
// when it parses as a whole quoted text that uses no other escape (blanks may
// follow it); otherwise it is plain. Quoted texts are never trimmed. So a
// file that the host wrote plain loads as it always did, and whatever is saved
// loads back exactly. Comments are not kept.
//
// Lookups are hashed; browse() gives keys in the order in which they were
// first added, and sections are saved in the order in which they were first
// added. The loaded bytes are kept, and keys and values are views into them
// (see ini_table.hpp), so a load costs about one pass over the file. A UTF-8
// byte-order mark at the start of a file, as editors write one, is skipped on
// load and written back on save. Not thread-safe: one object is used from one
// thread at a time, for reads too (a lookup remembers the section it found,
// so that going through the sections in their order costs no hashing).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/file_system.hpp"
#include "host/status.hpp"

namespace tlumacz::host {

class IniFile {
 public:
  IniFile();
  ~IniFile();
  IniFile(IniFile&&) noexcept;
  IniFile& operator=(IniFile&&) noexcept;
  // A moved-from object may only be assigned to or destroyed.

  // When true (the default), plain keys, values and section names lose their
  // leading and trailing spaces and tabs on load, and so do the section, key
  // and value arguments of every call below. When false, they keep them.
  bool trim = true;

  // Replaces the content with that of the file. A missing or unreadable file,
  // or one larger than 2 GiB, leaves the object empty and gives the error.
  Status load(std::string_view path);
  // Replaces the content with the parsed bytes.
  void load_from_string(std::string_view bytes);
  // The number (from 1; a line ends at a line feed) of the first line that
  // the last load skipped as bad (see above); 0 when it read every line or
  // nothing was loaded. Changes made since do not change it.
  std::size_t first_bad_line() const;
  // Why the parser would see less than the bytes hold, or "" when it sees
  // them all: a UTF-16 or UTF-32 byte-order mark, a NUL byte (as in text of
  // those encodings), or a carriage return followed by anything but a line
  // feed (CR-only line ends are not read as line ends, so such a file reads
  // as one line; a CR that ends the file is the end of its last line). Such
  // bytes were not written by this class, and saving what was parsed from them would lose the rest.
  static std::string unreadable_cause(std::string_view bytes);
  // Writes the whole object over the file, atomically (see FileSystem).
  Status save(std::string_view path, WriteOptions options = {}) const;
  // The whole object in the byte format above.
  std::string save_to_string() const;
  // Appends to out the lines that, added at the start of a line at the end
  // of a file in this format, give the section the key with the value: the
  // section line (left out when with_section_line is false, for a file whose
  // last section line is that section's) and the key line. Texts are written
  // as given, whatever the trim setting.
  static void append_entry(std::string& out, std::string_view section, std::string_view key,
                           std::string_view value, bool with_section_line);
  // Appends the section line of the section, as a save writes it.
  static void append_section_line(std::string& out, std::string_view section);

  // The value, or an empty view when the section or the key is missing. The
  // view stays valid until the object is next changed.
  std::string_view get(std::string_view section, std::string_view key) const;
  // True when the section holds the key.
  bool contains(std::string_view section, std::string_view key) const;
  // Sets the value, adding the section and the key when missing.
  void update(std::string_view section, std::string_view key, std::string_view value);
  // Removes the key; nothing happens when it is missing. The section stays.
  void delete_key(std::string_view section, std::string_view key);
  // The section's keys in the order in which they were first added; empty
  // when the section is missing.
  std::vector<std::string> browse(std::string_view section) const;
  // Calls visit(key, value) for each key of the section, in browse() order,
  // without copying. visit must not change the object.
  void for_each(std::string_view section,
                const std::function<void(std::string_view, std::string_view)>& visit) const;

  // Section names in the order in which they were first added.
  std::vector<std::string> sections() const;
  // Calls visit(name, number of keys) for each section in that order,
  // without copying. visit must not change the object.
  void for_each_section(const std::function<void(std::string_view, std::size_t)>& visit) const;
  // The section of the last section line of the loaded bytes (the section
  // that a key line appended to them would go to); none when they have no
  // section line. Later changes of the object do not move it.
  std::optional<std::string> last_loaded_section() const;
  // The bytes last loaded, as they were read.
  std::string_view loaded_bytes() const;
  // Number of keys of the section (0 when missing).
  std::size_t size(std::string_view section) const;

  // Same sections, keys and values in the same orders.
  bool operator==(const IniFile& other) const;

 private:
  // Takes the bytes and parses them; false, leaving the object empty, when
  // they are too many.
  bool parse(std::string bytes);

  struct Data;
  std::unique_ptr<Data> data_;
};

}  // namespace tlumacz::host
