// The index file of a loaded IniFile: writing it, checking it, looking up.
#include "host/ini_index.hpp"

#include <algorithm>
#include <cstring>

namespace tlumacz::host {
namespace {

constexpr char kMagic[8] = {'T', 'L', 'Z', 'I', 'N', 'D', 'X', '1'};
constexpr std::size_t kSlotsPerPage = 512;  // 4 KiB of slots

// The header: words after the magic.
enum Word : std::size_t {
  kDevice,
  kInode,
  kSize,
  kModified,
  kChanged,
  kSlotCount,
  kSectionCount,
  kSectionBytes,
  kEntryBytes,
  kEndCheck,     // of the last kEndWindow bytes of the file (or all, when fewer)
  kEndsAtLine,   // the file was empty or ended with a line feed
  kLastSection,  // the number of the section of its last section line, + 1; 0 for none
  kHeaderCheck,  // over the words before it, the page checks and the sections
  kWords,
};
constexpr std::size_t kHeaderBytes = sizeof kMagic + kWords * 8;
constexpr std::uint64_t kEndWindow = 4096;

std::uint64_t mix(std::uint64_t h) {
  h ^= h >> 32;
  h *= 0xd6e8feb86659fd93ULL;
  h ^= h >> 32;
  h *= 0xd6e8feb86659fd93ULL;
  return h ^ (h >> 32);
}

// A hash of the bytes, eight at a time, from seed.
std::uint64_t hash_bytes(std::string_view bytes, std::uint64_t seed = 0x243f6a8885a308d3ULL) {
  std::uint64_t h = seed ^ (bytes.size() * 0x9e3779b97f4a7c15ULL);
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, 8);
    h = (h ^ mix(word)) * 0x9e3779b97f4a7c15ULL;
  }
  std::uint64_t tail = 0;
  std::memcpy(&tail, bytes.data() + at, bytes.size() - at);
  return mix(h ^ mix(tail ^ 0xff));
}

std::uint64_t key_hash(std::uint32_t section, std::string_view key) {
  return hash_bytes(key, 0x452821e638d01377ULL + section * 0x9e3779b97f4a7c15ULL);
}

template <class T>
T read_at(std::string_view bytes, std::size_t at) {
  T value;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

template <class T>
void append(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// An entry: section, key size, value size, checksum; then key and value,
// padded to four bytes.
constexpr std::size_t kEntryHead = 16;

// Of an entry whose key_hash is hash.
std::uint32_t entry_check(std::uint64_t hash, std::string_view value) {
  return static_cast<std::uint32_t>(hash_bytes(value, hash));
}

}  // namespace

std::string IniIndex::cache_name(const FileStamp& stamp) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::uint64_t h = hash_bytes(stamp.native_path);
  std::string name = "index-";
  for (int shift = 60; shift >= 0; shift -= 4) name += kHex[(h >> shift) & 15];
  return name + ".bin";
}

std::string IniIndex::build(const IniFile& file, const FileStamp& stamp) {
  const std::vector<std::string> names = file.sections();
  std::size_t keys = 0;
  for (const std::string& name : names) keys += file.size(name);
  std::size_t slot_count = kSlotsPerPage;
  while (slot_count < keys + keys / 2) slot_count *= 2;
  const std::uint64_t mask = slot_count - 1;
  const std::size_t pages = slot_count / kSlotsPerPage;

  std::string sections, names_bytes;
  for (const std::string& name : names) {
    append<std::uint32_t>(sections, static_cast<std::uint32_t>(names_bytes.size()));
    append<std::uint32_t>(sections, static_cast<std::uint32_t>(name.size()));
    names_bytes += name;
  }
  if (names_bytes.size() > 0xFFFFFFFFu) return {};
  sections += names_bytes;

  // The index is made in place: the header, the page checks and the slots
  // are filled in once the entries are written after them.
  const std::size_t slots_at = kHeaderBytes + pages * 8 + sections.size();
  const std::size_t entries_at = slots_at + slot_count * 8;
  std::string out;
  out.reserve(entries_at + static_cast<std::size_t>(stamp.size) + keys * (kEntryHead + 4));
  out.resize(entries_at);
  std::memcpy(out.data() + kHeaderBytes + pages * 8, sections.data(), sections.size());
  std::vector<std::uint64_t> slots(slot_count, 0);
  bool too_large = false;
  for (std::uint32_t section = 0; section < names.size() && !too_large; ++section) {
    file.for_each(names[section], [&](std::string_view key, std::string_view value) {
      const std::size_t offset = out.size() - entries_at;
      if (offset >= 0xF0000000u) {
        too_large = true;
        return;
      }
      const std::uint64_t h = key_hash(section, key);
      std::uint64_t at = h & mask;
      while (slots[at] != 0) at = (at + 1) & mask;
      slots[at] = (h & 0xFFFFFFFF00000000ULL) | (offset + 1);
      append<std::uint32_t>(out, section);
      append<std::uint32_t>(out, static_cast<std::uint32_t>(key.size()));
      append<std::uint32_t>(out, static_cast<std::uint32_t>(value.size()));
      append<std::uint32_t>(out, entry_check(h, value));
      out.append(key).append(value);
      out.resize((out.size() + 3) & ~std::size_t{3});
    });
  }
  if (too_large) return {};
  const std::string_view slot_bytes(reinterpret_cast<const char*>(slots.data()), slot_count * 8);
  std::memcpy(out.data() + slots_at, slot_bytes.data(), slot_bytes.size());
  for (std::size_t page = 0; page < pages; ++page) {
    const std::uint64_t check =
        hash_bytes(slot_bytes.substr(page * kSlotsPerPage * 8, kSlotsPerPage * 8));
    std::memcpy(out.data() + kHeaderBytes + page * 8, &check, 8);
  }
  const std::string_view loaded = file.loaded_bytes();
  const std::string_view end = loaded.substr(loaded.size() - std::min<std::size_t>(loaded.size(), kEndWindow));
  std::uint64_t last_section = 0;
  if (const std::optional<std::string> last = file.last_loaded_section()) {
    last_section = static_cast<std::uint64_t>(
        std::find(names.begin(), names.end(), *last) - names.begin() + 1);
  }
  std::uint64_t words[kWords] = {stamp.device,
                                 stamp.inode,
                                 stamp.size,
                                 static_cast<std::uint64_t>(stamp.modified_ns),
                                 static_cast<std::uint64_t>(stamp.changed_ns),
                                 slot_count,
                                 names.size(),
                                 sections.size(),
                                 out.size() - entries_at,
                                 hash_bytes(end),
                                 loaded.empty() || loaded.back() == '\n',
                                 last_section,
                                 0};
  const std::string_view header_words(reinterpret_cast<const char*>(words), kHeaderCheck * 8);
  const std::string_view page_checks(out.data() + kHeaderBytes, pages * 8);
  words[kHeaderCheck] = hash_bytes(sections, hash_bytes(page_checks, hash_bytes(header_words)));
  std::memcpy(out.data(), kMagic, sizeof kMagic);
  std::memcpy(out.data() + sizeof kMagic, words, sizeof words);
  return out;
}

bool IniIndex::open(std::unique_ptr<CacheBytes> bytes, const FileStamp& stamp) {
  return open_checked(std::move(bytes), stamp, false);
}

bool IniIndex::open_grown(std::unique_ptr<CacheBytes> bytes, const FileStamp& stamp) {
  return open_checked(std::move(bytes), stamp, true);
}

bool IniIndex::covers_end(std::string_view end_bytes) const {
  return bytes_ && end_bytes.size() == end_window() && hash_bytes(end_bytes) == end_check_;
}

std::uint64_t IniIndex::end_window() const { return std::min(covered_size_, kEndWindow); }

bool IniIndex::open_checked(std::unique_ptr<CacheBytes> bytes, const FileStamp& stamp, bool grown) {
  bytes_.reset();
  sections_.clear();
  section_names_.clear();
  const std::string_view all = bytes ? bytes->bytes() : std::string_view();
  if (all.size() < kHeaderBytes || std::memcmp(all.data(), kMagic, sizeof kMagic) != 0) return false;
  std::uint64_t words[kWords];
  std::memcpy(words, all.data() + sizeof kMagic, sizeof words);
  if (words[kDevice] != stamp.device || words[kInode] != stamp.inode) return false;
  if (grown) {
    if (stamp.size < words[kSize] || words[kEndsAtLine] != 1) return false;
  } else if (words[kSize] != stamp.size ||
             words[kModified] != static_cast<std::uint64_t>(stamp.modified_ns) ||
             words[kChanged] != static_cast<std::uint64_t>(stamp.changed_ns)) {
    return false;
  }
  const std::uint64_t slot_count = words[kSlotCount];
  if (slot_count < kSlotsPerPage || (slot_count & (slot_count - 1)) != 0 ||
      slot_count > (std::uint64_t{1} << 40)) {
    return false;
  }
  const std::uint64_t pages = slot_count / kSlotsPerPage;
  const std::uint64_t section_count = words[kSectionCount];
  if (section_count > 0xFFFFFFFFu || words[kSectionBytes] < section_count * 8) return false;
  const std::uint64_t expected = kHeaderBytes + pages * 8 + words[kSectionBytes] + slot_count * 8 +
                                 words[kEntryBytes];
  if (words[kSectionBytes] > all.size() || words[kEntryBytes] > all.size() || expected != all.size()) {
    return false;
  }
  const std::string_view page_checks = all.substr(kHeaderBytes, pages * 8);
  const std::string_view sections = all.substr(kHeaderBytes + pages * 8, words[kSectionBytes]);
  const std::string_view header_words(all.data() + sizeof kMagic, kHeaderCheck * 8);
  if (hash_bytes(sections, hash_bytes(page_checks, hash_bytes(header_words))) != words[kHeaderCheck]) {
    return false;
  }
  const std::string_view names = sections.substr(section_count * 8);
  for (std::uint32_t section = 0; section < section_count; ++section) {
    const auto offset = read_at<std::uint32_t>(sections, section * 8);
    const auto size = read_at<std::uint32_t>(sections, section * 8 + 4);
    if (offset > names.size() || size > names.size() - offset) return false;
    sections_.emplace(std::string(names.substr(offset, size)), section);
    section_names_.emplace_back(names.substr(offset, size));
  }
  if (words[kLastSection] > section_count) return false;
  last_section_ = words[kLastSection] == 0
                      ? std::nullopt
                      : std::optional<std::string>(section_names_[words[kLastSection] - 1]);
  covered_size_ = words[kSize];
  end_check_ = words[kEndCheck];
  page_checks_ = page_checks;
  slots_ = all.substr(kHeaderBytes + pages * 8 + sections.size(), slot_count * 8);
  entries_ = all.substr(all.size() - words[kEntryBytes]);
  slot_mask_ = slot_count - 1;
  page_checked_.assign(pages, false);
  bytes_ = std::move(bytes);
  return true;
}

IniIndex::Found IniIndex::find(std::string_view section, std::string_view key,
                               std::string_view& value) const {
  value = {};
  if (!bytes_) return Found::damaged;
  const auto known = sections_.find(section);
  if (known == sections_.end()) return Found::none;
  const std::uint32_t number = known->second;
  const std::uint64_t h = key_hash(number, key);
  const std::uint64_t tag = h & 0xFFFFFFFF00000000ULL;
  for (std::uint64_t at = h & slot_mask_, probes = 0; probes <= slot_mask_;
       at = (at + 1) & slot_mask_, ++probes) {
    const std::size_t page = at / kSlotsPerPage;
    if (!page_checked_[page]) {
      const std::string_view slots = slots_.substr(page * kSlotsPerPage * 8, kSlotsPerPage * 8);
      if (hash_bytes(slots) != read_at<std::uint64_t>(page_checks_, page * 8)) return Found::damaged;
      page_checked_[page] = true;
    }
    const auto slot = read_at<std::uint64_t>(slots_, at * 8);
    if (slot == 0) return Found::none;
    if ((slot & 0xFFFFFFFF00000000ULL) != tag) continue;
    const std::uint64_t offset = (slot & 0xFFFFFFFFu) - 1;
    if (offset > entries_.size() || entries_.size() - offset < kEntryHead) return Found::damaged;
    const auto entry_section = read_at<std::uint32_t>(entries_, offset);
    const auto key_size = read_at<std::uint32_t>(entries_, offset + 4);
    const auto value_size = read_at<std::uint32_t>(entries_, offset + 8);
    const auto check = read_at<std::uint32_t>(entries_, offset + 12);
    if (std::uint64_t{key_size} + value_size > entries_.size() - offset - kEntryHead) {
      return Found::damaged;
    }
    const std::string_view entry_key = entries_.substr(offset + kEntryHead, key_size);
    const std::string_view entry_value = entries_.substr(offset + kEntryHead + key_size, value_size);
    if (entry_check(key_hash(entry_section, entry_key), entry_value) != check) return Found::damaged;
    if (entry_section == number && entry_key == key) {
      value = entry_value;
      return Found::value;
    }
  }
  return Found::none;
}

}  // namespace tlumacz::host
