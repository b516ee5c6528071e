// The table behind IniFile: its sections, keys and values, laid out so that
// loading a large file costs little. The loaded bytes are kept whole in one
// buffer and a plain key or value is a view into it; only texts that the
// buffer does not hold as they are (quoted ones, and those set later) are
// copied, into a second buffer. An entry is a few 32-bit words; one
// open-addressed hash table over all entries, sized before loading from the
// number of lines, finds a key of a section with one probe sequence. So a
// load makes a handful of allocations whatever the number of keys.
//
// Texts of either buffer may be at most 2 GiB each. Not thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/text_map.hpp"

namespace tlumacz::host {

class IniTable {
 public:
  // A text of one of the two buffers: the top bit of the offset tells which.
  struct Text {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
  };
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  struct Entry {
    Text key;
    Text value;
    std::uint32_t section = 0;  // kNone once the key is deleted
    std::uint32_t next = kNone;  // the next entry of the section, in order
  };

  struct Section {
    std::string name;
    std::size_t name_hash = 0;
    std::uint32_t first = kNone;  // entries in order, deleted ones included
    std::uint32_t last = kNone;
    std::uint32_t size = 0;  // keys not deleted
  };

  // Empties the table and takes bytes as the buffer that plain texts point
  // into, with room for about expected_keys keys. False, leaving the table
  // empty, when the bytes are too many to address.
  bool reset(std::string bytes, std::size_t expected_keys);
  // The loaded bytes.
  const std::string& bytes() const { return loaded_; }

  // A view into bytes() as a Text.
  Text loaded_text(std::string_view inside) const;
  // A copy of any text, in the second buffer.
  Text copied_text(std::string_view text);
  std::string_view view(Text text) const {
    const std::string& pool = (text.offset & kCopied) ? copied_ : loaded_;
    return std::string_view(pool.data() + (text.offset & ~kCopied), text.size);
  }

  // The section's index; a new section goes last.
  std::uint32_t add_section(std::string_view name);
  // The section's index, or kNone. Not reentrant: it remembers the section
  // found, for the next call.
  std::uint32_t find_section(std::string_view name) const;
  const std::vector<Section>& sections() const { return sections_; }

  // The entry of the key in the section, or null.
  const Entry* find(std::string_view section, std::string_view key) const;
  // Sets the value of the key (a key that is new goes last in its section),
  // but a few keys later, so that the hash table's memory for each key is
  // fetched while the keys before it are put; the result is that of putting
  // them in order. Loading a file puts its keys this way; finish_puts() puts
  // the last ones, and must be called before the table is used otherwise.
  void put_soon(std::uint32_t section, Text key, Text value);
  void finish_puts();
  // Sets the value of the key, with texts that are not in the buffers yet,
  // at once; a key that is new goes last in its section. A value that fits in
  // the copy of the one it replaces overwrites that copy.
  void set(std::string_view section, std::string_view key, std::string_view value);
  // Deletes the key; nothing happens when it is missing.
  void erase(std::string_view section, std::string_view key);

  // Calls visit(key, value) for each key of the section, in order.
  template <class Visit>
  void for_each(std::uint32_t section, Visit&& visit) const {
    for (std::uint32_t at = sections_[section].first; at != kNone; at = entries_[at].next) {
      const Entry& entry = entries_[at];
      if (entry.section != kNone) visit(view(entry.key), view(entry.value));
    }
  }

 private:
  static constexpr std::uint32_t kCopied = 0x80000000;
  static constexpr std::size_t kMaxBytes = kCopied - 1;

  // What a probe looks for: the section by name and hash, and the key.
  struct Probe {
    std::string_view section;
    std::size_t section_hash;
    std::string_view key;
    std::uint32_t hash;
  };
  static Probe probe_for(std::string_view section, std::size_t section_hash, std::string_view key);
  std::size_t home(std::uint32_t hash) const {
    return static_cast<std::size_t>((std::uint64_t(hash) * slots_.size()) >> 32);
  }
  // The index of the key's entry, or kNone with where set to the slot where
  // it would go (the first deleted or empty slot on the way).
  std::uint32_t lookup(const Probe& probe, std::size_t& where) const;
  void insert(std::uint32_t section, std::uint32_t hash, std::size_t where, Text key, Text value);
  // Makes sure that one more key finds a slot.
  void grow_if_full();
  void rebuild(std::size_t expected_keys);

  std::string loaded_;
  std::string copied_;
  std::vector<Entry> entries_;
  // A slot of the hash table: which entry it holds, and that entry's hash,
  // so that a probe reads an entry only when the hashes agree.
  struct Slot {
    std::uint32_t entry = 0;  // index + 1; kEmpty or kDeleted
    std::uint32_t hash = 0;
  };
  static constexpr std::uint32_t kEmpty = 0;
  static constexpr std::uint32_t kDeleted = kNone;
  std::vector<Slot> slots_;
  std::size_t used_slots_ = 0;
  std::vector<Section> sections_;
  TextMap<std::uint32_t> section_index_;
  mutable std::uint32_t last_found_ = 0;  // the section find_section found last
  std::size_t live_ = 0;
  struct Pending {
    std::uint32_t section;
    Text key;
    Text value;
    std::uint32_t hash;
  };
  static constexpr std::size_t kAhead = 16;
  Pending pending_[kAhead];
  std::size_t pending_count_ = 0;  // puts made with put_soon
  void put_hashed(const Pending& put);
};

}  // namespace tlumacz::host
