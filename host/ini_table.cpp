// The IniFile table: two text buffers, entries of 32-bit words, and a
// linear-probing hash table over (section, key).
#include "host/ini_table.hpp"

#include <cstring>
#include <functional>
#include <stdexcept>
#include <utility>

namespace tlumacz::host {
namespace {

// A bijection of 64-bit words that spreads every input bit over the output.
std::uint64_t mix(std::uint64_t word) {
  word ^= word >> 32;
  // Multiplying by an odd number can be undone modulo 2^64, as can each xor with the word's own
  // upper half, so no two words give the same result.
  word *= 0xd6e8feb86659fd93;
  return word ^ (word >> 32);
}

// The hash of a section name. Names of up to 16 bytes, which real ones are,
// are mixed inline from words that together hold every byte, sparing a
// library call on every lookup; longer names take the standard hash.
std::size_t section_hash(std::string_view name) {
  const std::size_t size = name.size();
  if (size > 16) return TextHash{}(name);
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  // The two reads overlap when the size is not 16: for 11 bytes, low holds bytes 0 to 7 and high
  // bytes 3 to 10. Neither reads outside the name.
  if (size >= 8) {
    std::memcpy(&low, name.data(), 8);
    std::memcpy(&high, name.data() + size - 8, 8);
  } else if (size >= 4) {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::memcpy(&first, name.data(), 4);
    std::memcpy(&last, name.data() + size - 4, 4);
    low = first;
    high = last;
  } else if (size > 0) {
    auto byte = [&](std::size_t i) { return std::uint64_t(static_cast<unsigned char>(name[i])); };
    low = byte(0) << 16 | byte(size / 2) << 8 | byte(size - 1);
  }
  // The size goes in first because words alone can coincide: "a" and "aa" both give the byte three
  // times in low.
  return static_cast<std::size_t>(mix(mix(mix(size * 0x9e3779b97f4a7c15) ^ low) ^ high));
}

// Only the start of text is tested. std::less orders pointers into unrelated buffers too, which a
// plain < does not promise.
bool inside(const std::string& pool, std::string_view text) {
  const std::less<const char*> before;
  return !text.empty() && !before(text.data(), pool.data()) &&
         before(text.data(), pool.data() + pool.size());
}

}  // namespace

bool IniTable::reset(std::string bytes, std::size_t expected_keys) {
  *this = IniTable();
  if (bytes.size() > kMaxBytes) return false;
  loaded_ = std::move(bytes);
  entries_.reserve(expected_keys);
  // With no entries yet this only allocates slots: 100 expected keys give 100 * 5 / 3 + 16 = 182,
  // of which 127 can be taken before the table grows.
  rebuild(expected_keys);
  return true;
}

// The view must point into loaded_ as it is after reset(), since the offset is a plain pointer
// difference.
IniTable::Text IniTable::loaded_text(std::string_view inside_loaded) const {
  return {static_cast<std::uint32_t>(inside_loaded.data() - loaded_.data()),
          static_cast<std::uint32_t>(inside_loaded.size())};
}

IniTable::Text IniTable::copied_text(std::string_view text) {
  // Keeping the total below 2^31 leaves the top bit of each offset free for kCopied.
  if (copied_.size() + text.size() > kMaxBytes) throw std::length_error("IniFile: texts too long");
  const Text copied{static_cast<std::uint32_t>(copied_.size()) | kCopied,
                    static_cast<std::uint32_t>(text.size())};
  if (inside(copied_, text)) {
    const std::string own(text);  // appending may move the buffer it comes from
    copied_.append(own);
  } else {
    copied_.append(text);
  }
  return copied;
}

std::uint32_t IniTable::add_section(std::string_view name) {
  auto found = section_index_.find(name);
  if (found != section_index_.end()) return found->second;
  const auto index = static_cast<std::uint32_t>(sections_.size());
  Section& section = sections_.emplace_back();
  section.name = std::string(name);
  section.name_hash = section_hash(name);
  section_index_.emplace(section.name, index);
  return index;
}

std::uint32_t IniTable::find_section(std::string_view name) const {
  // Readers mostly go through the sections in their order, or ask for one
  // again and again: the section found last and the one after it are tried
  // before the hash, whose entries are far apart in memory.
  for (const std::uint32_t at : {last_found_, last_found_ + 1}) {
    if (at < sections_.size() && sections_[at].name == name) return last_found_ = at;
  }
  auto found = section_index_.find(name);
  if (found == section_index_.end()) return kNone;
  return last_found_ = found->second;
}

IniTable::Probe IniTable::probe_for(std::string_view section, std::size_t section_hash,
                                    std::string_view key) {
  const std::uint64_t key_hash = TextHash{}(key);
  // The upper half is kept because home() scales the hash by the slot count, which depends most on
  // the high bits.
  const std::uint64_t both = mix(key_hash ^ (section_hash + 0x9e3779b97f4a7c15 + (key_hash << 6)));
  return {section, section_hash, key, static_cast<std::uint32_t>(both >> 32)};
}

std::uint32_t IniTable::lookup(const Probe& probe, std::size_t& where) const {
  std::size_t deleted = slots_.size();
  // The loop ends only at a match or an empty slot, so the table must never be full;
  // grow_if_full() sees to that before each insertion.
  for (std::size_t at = home(probe.hash);; at = at + 1 == slots_.size() ? 0 : at + 1) {
    const Slot& slot = slots_[at];
    if (slot.entry == kEmpty) {
      where = deleted < slots_.size() ? deleted : at;
      return kNone;
    }
    if (slot.entry == kDeleted) {
      // The search goes on past a deleted slot, as the key may still sit further along; stopping
      // here could insert it twice.
      if (deleted == slots_.size()) deleted = at;
      continue;
    }
    if (slot.hash != probe.hash) continue;
    const Entry& entry = entries_[slot.entry - 1];
    if (view(entry.key) == probe.key && sections_[entry.section].name == probe.section) {
      where = at;
      return slot.entry - 1;
    }
  }
}

// The pointer goes into entries_, so a later insertion may invalidate it.
const IniTable::Entry* IniTable::find(std::string_view section, std::string_view key) const {
  if (live_ == 0) return nullptr;  // also before the first reset, with no slots
  std::size_t where = 0;
  const std::uint32_t found = lookup(probe_for(section, section_hash(section), key), where);
  return found == kNone ? nullptr : &entries_[found];
}

// The key must be absent and where must come from a lookup() with no rebuild since, because a
// rebuild moves every slot.
void IniTable::insert(std::uint32_t section, std::uint32_t hash, std::size_t where, Text key,
                      Text value) {
  const auto index = static_cast<std::uint32_t>(entries_.size());
  entries_.push_back({key, value, section, kNone});
  // A reused deleted slot is already counted.
  if (slots_[where].entry == kEmpty) ++used_slots_;
  slots_[where] = {index + 1, hash};
  ++live_;
  Section& owner = sections_[section];
  if (owner.last == kNone) {
    owner.first = index;
  } else {
    entries_[owner.last].next = index;
  }
  owner.last = index;
  ++owner.size;
}

void IniTable::put_hashed(const Pending& put) {
  // Growing comes before the lookup, which yields a slot position that a rebuild would make stale.
  grow_if_full();
  const Section& owner = sections_[put.section];
  const Probe probe{owner.name, owner.name_hash, view(put.key), put.hash};
  std::size_t where = 0;
  const std::uint32_t found = lookup(probe, where);
  if (found != kNone) {
    entries_[found].value = put.value;
    return;
  }
  insert(put.section, put.hash, where, put.key, put.value);
}

void IniTable::put_soon(std::uint32_t section, Text key, Text value) {
  const Section& owner = sections_[section];
  const std::uint32_t hash = probe_for(owner.name, owner.name_hash, view(key)).hash;
  Pending& slot = pending_[pending_count_ % kAhead];
  // The ring is full from the 17th put on: that one lands on position 0, so the oldest put waiting
  // there is carried out before it is overwritten.
  if (pending_count_ >= kAhead) put_hashed(slot);
  slot = {section, key, value, hash};
  ++pending_count_;
  // The table may grow before this key's turn; then the fetch was wasted.
  __builtin_prefetch(&slots_[home(hash)]);
}

void IniTable::finish_puts() {
  // After 20 puts the first 4 are already done, so puts 4 to 19 remain, oldest first; a repeated
  // key thus ends with its last value.
  const std::size_t first = pending_count_ > kAhead ? pending_count_ - kAhead : 0;
  for (std::size_t i = first; i < pending_count_; ++i) put_hashed(pending_[i % kAhead]);
  pending_count_ = 0;
}

void IniTable::set(std::string_view section, std::string_view key, std::string_view value) {
  grow_if_full();
  const std::uint32_t index = add_section(section);
  const Section& owner = sections_[index];
  const Probe probe = probe_for(owner.name, owner.name_hash, key);
  std::size_t where = 0;
  const std::uint32_t found = lookup(probe, where);
  if (found == kNone) {
    const Text copied_key = copied_text(key);
    insert(index, probe.hash, where, copied_key, copied_text(value));
    return;
  }
  Text& old = entries_[found].value;
  // Loaded text is never overwritten. Shrinking also lowers the room remembered: after "abcde" is
  // replaced by "xy", a later three-byte value is appended as a new copy.
  if ((old.offset & kCopied) && value.size() <= old.size) {
    // memmove: the value may be (a part of) the text that it replaces.
    if (!value.empty()) {
      std::memmove(copied_.data() + (old.offset & ~kCopied), value.data(), value.size());
    }
    old.size = static_cast<std::uint32_t>(value.size());
  } else {
    old = copied_text(value);
  }
}

void IniTable::erase(std::string_view section, std::string_view key) {
  if (live_ == 0) return;
  std::size_t where = 0;
  const std::uint32_t found = lookup(probe_for(section, section_hash(section), key), where);
  if (found == kNone) return;
  // The section index must be read before the next line overwrites it with kNone.
  --sections_[entries_[found].section].size;
  entries_[found].section = kNone;
  // Marking the slot empty instead would cut off keys that were placed further along the same
  // probe sequence.
  slots_[where].entry = kDeleted;
  --live_;
}

// The new size follows the live keys, so a table full of deleted slots may even shrink. With no
// slots at all, the first call makes 8 * 5 / 3 + 16 = 29.
void IniTable::grow_if_full() {
  // At most seven slots in ten are taken, deleted ones included, so that
  // probe sequences stay short.
  if ((used_slots_ + 1) * 10 > slots_.size() * 7) rebuild(live_ * 2 + 8);
}

void IniTable::rebuild(std::size_t expected_keys) {
  slots_.assign(expected_keys * 5 / 3 + 16, Slot());
  used_slots_ = 0;
  for (std::uint32_t index = 0; index < entries_.size(); ++index) {
    const Entry& entry = entries_[index];
    // Deleted entries lose their slots but stay in entries_, so the indices in next, first and
    // last remain valid.
    if (entry.section == kNone) continue;
    const Section& owner = sections_[entry.section];
    const std::uint32_t hash = probe_for(owner.name, owner.name_hash, view(entry.key)).hash;
    std::size_t at = home(hash);
    while (slots_[at].entry != kEmpty) at = at + 1 == slots_.size() ? 0 : at + 1;
    // No keys are compared on the way here, since live entries are already distinct. The index is
    // stored plus one because zero means empty.
    slots_[at] = {index + 1, hash};
    ++used_slots_;
  }
}

}  // namespace tlumacz::host
