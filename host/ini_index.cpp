// The index file of a loaded IniFile: writing it, checking it, looking up.
#include "host/ini_index.hpp"

#include <algorithm>
#include <cstring>

namespace tlumacz::host {
namespace {

constexpr char kMagic[8] = {'T', 'L', 'Z', 'I', 'N', 'D', 'X', '2'};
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
  kSettled,      // the stamp was settled
  kContentHash,  // ContentHash of the file's bytes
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

// Adds the 32-byte blocks of bytes to four lanes, which a multiplication
// each per 8 bytes keeps apart, so that the processor works on all four at
// once.
void add_blocks(std::uint64_t (&lanes)[4], std::string_view bytes) {
  for (std::size_t at = 0; at + 32 <= bytes.size(); at += 32) {
    for (int lane = 0; lane < 4; ++lane) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + at + lane * 8, 8);
      const std::uint64_t h = lanes[lane] + word * 0xc2b2ae3d27d4eb4fULL;
      lanes[lane] = ((h << 31) | (h >> 33)) * 0x9e3779b97f4a7c15ULL;
    }
  }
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

std::string IniIndex::seal_name(const FileStamp& stamp) { return cache_name(stamp) + ".seal"; }

std::string IniIndex::seal_of(std::string_view index_bytes) {
  return std::string(index_bytes.substr(0, kHeaderBytes));
}

std::uint64_t IniIndex::content_hash_of(std::string_view index_bytes) {
  return index_bytes.size() < kHeaderBytes ? 0 : read_at<std::uint64_t>(index_bytes, sizeof kMagic + kContentHash * 8);
}

void IniIndex::ContentHash::add(std::string_view bytes) {
  total_ += bytes.size();
  if (!pending_.empty()) {
    const std::size_t taken = std::min(bytes.size(), 32 - pending_.size());
    pending_.append(bytes.substr(0, taken));
    bytes.remove_prefix(taken);
    if (pending_.size() < 32) return;
    const std::string block = std::move(pending_);
    pending_.clear();
    add_blocks(lanes_, block);
  }
  const std::size_t whole = bytes.size() & ~std::size_t{31};
  add_blocks(lanes_, bytes.substr(0, whole));
  pending_.assign(bytes.substr(whole));
}

std::uint64_t IniIndex::ContentHash::value() const {
  std::uint64_t h = hash_bytes(pending_, total_);
  for (std::uint64_t lane : lanes_) h = mix(h ^ mix(lane));
  return h;
}

std::string IniIndex::build(const IniFile& file, const FileStamp& stamp) {
  return build_of(file, stamp, file.loaded_bytes(), file.last_loaded_section());
}

std::string IniIndex::build_saved(const IniFile& file, const FileStamp& stamp, std::string_view file_bytes) {
  const std::vector<std::string> names = file.sections();
  return build_of(file, stamp, file_bytes,
                  names.empty() ? std::nullopt : std::optional<std::string>(names.back()));
}

std::string IniIndex::build_of(const IniFile& file, const FileStamp& stamp, std::string_view loaded,
                               const std::optional<std::string>& last) {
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
  const std::string_view end = loaded.substr(loaded.size() - std::min<std::size_t>(loaded.size(), kEndWindow));
  std::uint64_t last_section = 0;
  if (last) {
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
                                 stamp.settled,
                                 0,
                                 0};
  ContentHash content;
  content.add(loaded);
  words[kContentHash] = content.value();
  const std::string_view header_words(reinterpret_cast<const char*>(words), kHeaderCheck * 8);
  const std::string_view page_checks(out.data() + kHeaderBytes, pages * 8);
  words[kHeaderCheck] = hash_bytes(sections, hash_bytes(page_checks, hash_bytes(header_words)));
  std::memcpy(out.data(), kMagic, sizeof kMagic);
  std::memcpy(out.data() + sizeof kMagic, words, sizeof words);
  return out;
}

bool IniIndex::open(std::unique_ptr<CacheFile> file, const FileStamp& stamp) {
  return open_checked(std::move(file), stamp, false);
}

bool IniIndex::open_grown(std::unique_ptr<CacheFile> file, const FileStamp& stamp) {
  return open_checked(std::move(file), stamp, true);
}

bool IniIndex::covers_end(std::string_view end_bytes) const {
  return file_ && end_bytes.size() == end_window() && hash_bytes(end_bytes) == end_check_;
}

std::uint64_t IniIndex::end_window() const { return std::min(covered_size_, kEndWindow); }

bool IniIndex::open_checked(std::unique_ptr<CacheFile> file, const FileStamp& stamp, bool grown) {
  file_.reset();
  sections_.clear();
  section_names_.clear();
  slot_pages_.clear();
  entries_read_.clear();
  std::string header;
  if (!file || file->size() < kHeaderBytes || !file->read(0, kHeaderBytes, header) ||
      std::memcmp(header.data(), kMagic, sizeof kMagic) != 0) {
    return false;
  }
  std::uint64_t words[kWords];
  std::memcpy(words, header.data() + sizeof kMagic, sizeof words);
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
  const std::uint64_t size = file->size();
  if (section_count > 0xFFFFFFFFu || words[kSectionBytes] < section_count * 8) return false;
  if (words[kSectionBytes] > size || words[kEntryBytes] > size ||
      kHeaderBytes + pages * 8 + words[kSectionBytes] + slot_count * 8 + words[kEntryBytes] != size) {
    return false;
  }
  std::string tables;
  if (!file->read(kHeaderBytes, static_cast<std::size_t>(pages * 8 + words[kSectionBytes]), tables)) {
    return false;
  }
  const std::string_view page_checks = std::string_view(tables).substr(0, pages * 8);
  const std::string_view sections = std::string_view(tables).substr(pages * 8);
  const std::string_view header_words(header.data() + sizeof kMagic, kHeaderCheck * 8);
  if (hash_bytes(sections, hash_bytes(page_checks, hash_bytes(header_words))) != words[kHeaderCheck]) {
    return false;
  }
  const std::string_view names = sections.substr(section_count * 8);
  for (std::uint32_t section = 0; section < section_count; ++section) {
    const auto offset = read_at<std::uint32_t>(sections, section * 8);
    const auto name_size = read_at<std::uint32_t>(sections, section * 8 + 4);
    if (offset > names.size() || name_size > names.size() - offset) return false;
    sections_.emplace(std::string(names.substr(offset, name_size)), section);
    section_names_.emplace_back(names.substr(offset, name_size));
  }
  if (words[kLastSection] > section_count) return false;
  last_section_ = words[kLastSection] == 0
                      ? std::nullopt
                      : std::optional<std::string>(section_names_[words[kLastSection] - 1]);
  if (words[kSettled] > 1) return false;
  header_ = std::move(header);
  stamp_vouches_ = words[kSettled] == 1;
  content_hash_ = words[kContentHash];
  covered_size_ = words[kSize];
  end_check_ = words[kEndCheck];
  page_checks_.assign(page_checks);
  slots_at_ = kHeaderBytes + pages * 8 + sections.size();
  entries_at_ = slots_at_ + slot_count * 8;
  entry_bytes_ = words[kEntryBytes];
  slot_mask_ = slot_count - 1;
  slot_pages_.assign(pages, std::string());
  file_ = std::move(file);
  return true;
}

const std::string* IniIndex::slot_page(std::size_t page) const {
  std::string& slots = slot_pages_[page];
  if (!slots.empty()) return &slots;
  constexpr std::size_t kPageBytes = kSlotsPerPage * 8;
  if (!file_->read(slots_at_ + page * kPageBytes, kPageBytes, slots) ||
      hash_bytes(slots) != read_at<std::uint64_t>(page_checks_, page * 8)) {
    slots.clear();
    return nullptr;
  }
  return &slots;
}

const std::string* IniIndex::entry_at(std::uint64_t offset) const {
  if (const auto known = entries_read_.find(offset); known != entries_read_.end()) return &known->second;
  if (offset > entry_bytes_ || entry_bytes_ - offset < kEntryHead) return nullptr;
  // One read for most entries: their head and texts are in the first bytes.
  std::string entry;
  const auto first = static_cast<std::size_t>(std::min<std::uint64_t>(entry_bytes_ - offset, 256));
  if (!file_->read(entries_at_ + offset, first, entry)) return nullptr;
  const std::uint64_t texts = std::uint64_t{read_at<std::uint32_t>(entry, 4)} + read_at<std::uint32_t>(entry, 8);
  if (texts > entry_bytes_ - offset - kEntryHead) return nullptr;
  const auto whole = static_cast<std::size_t>(kEntryHead + texts);
  if (whole <= entry.size()) {
    entry.resize(whole);
  } else if (!file_->read(entries_at_ + offset, whole, entry)) {
    return nullptr;
  }
  return &entries_read_.emplace(offset, std::move(entry)).first->second;
}

IniIndex::Found IniIndex::find(std::string_view section, std::string_view key,
                               std::string_view& value) const {
  value = {};
  if (!file_) return Found::damaged;
  const auto known = sections_.find(section);
  if (known == sections_.end()) return Found::none;
  const std::uint32_t number = known->second;
  const std::uint64_t h = key_hash(number, key);
  const std::uint64_t tag = h & 0xFFFFFFFF00000000ULL;
  for (std::uint64_t at = h & slot_mask_, probes = 0; probes <= slot_mask_;
       at = (at + 1) & slot_mask_, ++probes) {
    const std::string* slots = slot_page(at / kSlotsPerPage);
    if (!slots) return Found::damaged;
    const auto slot = read_at<std::uint64_t>(*slots, (at % kSlotsPerPage) * 8);
    if (slot == 0) return Found::none;
    if ((slot & 0xFFFFFFFF00000000ULL) != tag) continue;
    const std::string* entry = entry_at((slot & 0xFFFFFFFFu) - 1);
    if (!entry) return Found::damaged;
    const auto entry_section = read_at<std::uint32_t>(*entry, 0);
    const auto key_size = read_at<std::uint32_t>(*entry, 4);
    const auto check = read_at<std::uint32_t>(*entry, 12);
    const std::string_view entry_key = std::string_view(*entry).substr(kEntryHead, key_size);
    const std::string_view entry_value = std::string_view(*entry).substr(kEntryHead + key_size);
    if (entry_check(key_hash(entry_section, entry_key), entry_value) != check) return Found::damaged;
    if (entry_section == number && entry_key == key) {
      value = entry_value;
      return Found::value;
    }
  }
  return Found::none;
}

}  // namespace tlumacz::host
