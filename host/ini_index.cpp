// The index file of a store file: making it in one pass over the file's
// bytes, checking it, looking up.
#include "host/ini_index.hpp"

#include <algorithm>
#include <cstring>

#include "host/ini_line.hpp"

namespace tlumacz::host {
namespace {

// Builds, checks and searches a hash index of where key lines begin in a store file, so that one
// value can be read without parsing the whole file. The maker takes the file's bytes in parts,
// cuts them into lines, gathers a record per key line, and finish() lays out header, page
// checksums, section table and bucket table. Opening checks the header and sections at once, but
// table pages only when they are first read. A lookup goes from section to bucket to candidate
// lines, which it reads from the store file and compares with their checksums.
constexpr char kMagic[8] = {'T', 'L', 'Z', 'I', 'N', 'D', 'X', '3'};
constexpr std::size_t kPageBytes = 4096;  // of the table, each with its checksum

// The header: words after the magic.
enum Word : std::size_t {
  // The words are stored by position, so their order is part of the file format. kHeaderCheck has
  // to stay last before kWords, since the check is taken over the words in front of it.
  kDevice,
  kInode,
  kSize,
  kModified,
  kChanged,
  kIndexedBytes,  // of the file, which lines are read from
  kBucketCount,
  kEntryCount,
  kSectionCount,
  kSectionBytes,
  kEndCheck,     // of the last kEndWindow bytes of the file (or all, when fewer)
  kEndsAtLine,   // the file was empty or ended with a line feed
  kLastSection,  // the number of the section of its last section line, + 1; 0 for none
  kSettled,      // the stamp was settled
  kContentHash,  // ContentHash of the file's bytes
  kHeaderCheck,  // over the words before it, the page checks and the sections
  kWords,
};
// 8 bytes of magic and 16 words of 8 bytes make 136.
constexpr std::size_t kHeaderBytes = sizeof kMagic + kWords * 8;
constexpr std::uint64_t kEndWindow = 4096;

// The shifts bring high bits down, because a multiplication carries changes only upwards. Zero
// stays zero.
std::uint64_t mix(std::uint64_t h) {
  h ^= h >> 32;
  h *= 0xd6e8feb86659fd93ULL;
  h ^= h >> 32;
  h *= 0xd6e8feb86659fd93ULL;
  return h ^ (h >> 32);
}

// The value of the last size bytes (fewer than 8) as a little-endian word,
// read without a call: two loads that overlap, or the bytes one by one.
std::uint64_t tail_word(const char* bytes, std::size_t size) {
  auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(bytes[i])}; };
  if (size >= 4) {
    std::uint32_t low, high;
    std::memcpy(&low, bytes, 4);
    std::memcpy(&high, bytes + size - 4, 4);
    // For 5 bytes, low holds bytes 0 to 3 and high bytes 1 to 4, shifted by 8 bits. The shared
    // bytes land on the same bits, so the OR leaves them as they are.
    return std::uint64_t{low} | (std::uint64_t{high} << ((size - 4) * 8));
  }
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < size; ++i) word |= byte(i) << (i * 8);
  return word;
}

// A hash of the bytes, eight at a time, from seed.
std::uint64_t hash_bytes(std::string_view bytes, std::uint64_t seed = 0x243f6a8885a308d3ULL) {
  // The size goes into the start value because the tail word alone cannot tell "a" from "a"
  // followed by a NUL byte. Full words are loaded in the machine's byte order, so stored hashes
  // hold only for machines of the same order.
  std::uint64_t h = seed ^ (bytes.size() * 0x9e3779b97f4a7c15ULL);
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, 8);
    h = (h ^ mix(word)) * 0x9e3779b97f4a7c15ULL;
  }
  return mix(h ^ mix(tail_word(bytes.data() + at, bytes.size() - at) ^ 0xff));
}

// Its high half picks the bucket among the section's, its low half is the
// entry's tag.
std::uint64_t key_hash(std::string_view key) { return hash_bytes(key, 0x452821e638d01377ULL); }

// Of a key line of the store file, without its line feed, as reader read
// it, whose key has the hash key_hash: a plain key begins the line, so the
// hash of the key goes on over the rest.
std::uint32_t line_check(std::string_view line, const IniLineReader& reader, std::uint64_t key_hash) {
  // A decoded key is not in the line byte for byte, so then the whole line is hashed. Either way
  // the key's hash is the seed, so the check covers both the key and the rest of the line.
  return static_cast<std::uint32_t>(
      hash_bytes(reader.key_decoded() ? line : line.substr(reader.key().size()), key_hash));
}

// Adds the 32-byte blocks of bytes to four lanes, which a multiplication
// each per 8 bytes keeps apart, so that the processor works on all four at
// once.
void add_blocks(std::uint64_t (&lanes)[4], std::string_view bytes) {
  // Bytes after the last whole block are ignored, so callers keep them back for later.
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
  // Copied rather than cast, since the offset need not be aligned for T. There is no bounds check:
  // callers make sure that the bytes are there.
  T value;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

template <class T>
void append(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// An entry of the table: the key's tag, where its line begins in the store
// file, the line's checksum.
struct Entry {
  std::uint32_t tag, offset, check;
};
constexpr std::size_t kEntryBytes = sizeof(Entry);
// Entries are copied to and from the file as raw memory, so padding would change the format.
static_assert(kEntryBytes == 12);
// A section's keys per bucket, about.
constexpr std::uint32_t kKeysPerBucket = 4;
// The per-section words of the section table: name offset and size, first
// bucket and number of buckets.
constexpr std::size_t kSectionWords = 4;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The first read of a line from the store file: most lines are shorter.
constexpr std::size_t kFirstRead = 256;

// high: the high half of the key's hash.
std::uint32_t bucket_in(std::uint32_t first, std::uint32_t count, std::uint32_t high) {
  // Scales the 32-bit hash half to 0 up to count - 1 without a division: a half of 0x80000000 with
  // 3 buckets gives 1. With a count of 0 the result would belong to another section, so a section
  // without buckets must not get here.
  return first + static_cast<std::uint32_t>((std::uint64_t{high} * count) >> 32);
}

}  // namespace

IniIndexMaker::IniIndexMaker(std::uint64_t expected_bytes) {
  // A guess of one key line per 48 bytes, to save regrowing: 4800 expected bytes reserve room for
  // 116 keys. The cap keeps a huge expected size from reserving without bound.
  keys_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(expected_bytes, 0x7FFFFFFF) / 48 + 16));
}

std::uint32_t IniIndexMaker::section_number(std::string_view name) {
  const auto known = numbers_.find(name);
  // A section that comes again keeps its first number, so the keys of both places share one run of
  // buckets.
  if (known != numbers_.end()) return known->second;
  const auto number = static_cast<std::uint32_t>(names_.size());
  names_.emplace_back(name);
  numbers_.emplace(names_.back(), number);
  return number;
}

void IniIndexMaker::add_line(std::string_view line, std::uint64_t offset) {
  switch (reader_.read(line)) {
    case IniLineReader::Kind::section:
      // Kept as number + 1, so that 0 can mean that no section line has come yet. Key lines met in
      // that state are left out.
      section_ = section_number(reader_.section()) + 1;
      break;
    case IniLineReader::Kind::key:
      if (section_ != 0 && offset <= 0x7FFFFFFF) {
        const std::uint64_t hash = key_hash(reader_.key());
        // The hash is split here for good: the high half later picks the bucket, the low half
        // becomes the tag. The offset fits 32 bits because of the test above.
        keys_.push_back({section_ - 1, static_cast<std::uint32_t>(hash >> 32), static_cast<std::uint32_t>(hash),
                         static_cast<std::uint32_t>(offset), line_check(line, reader_, hash)});
      }
      break;
    default: break;
  }
}

void IniIndexMaker::add(std::string_view part) {
  content_.add(part);
  // end_ is a sliding window over the last 4096 bytes seen, whatever the sizes of the parts. Only
  // the end of a large part is appended, so the window never holds more than two windows' worth.
  end_.append(part.substr(part.size() - std::min<std::size_t>(part.size(), kEndWindow)));
  if (end_.size() > kEndWindow) end_.erase(0, end_.size() - kEndWindow);
  // The file offset of this part's first byte, taken before size_ moves past it; take() needs it
  // to turn positions in the part into file offsets.
  const std::uint64_t base = size_;
  size_ += part.size();
  if (started_) {
    take(part, base);
    return;
  }
  // The first bytes wait until there are enough to tell whether a UTF-8
  // byte-order mark begins the file, which is not part of its first line.
  if (head_.empty() && part.size() >= kByteOrderMark.size()) {
    start(part);
    return;
  }
  head_.append(part);
  // The held bytes are moved into a temporary because start() clears head_, which would otherwise
  // empty the bytes that its view points to.
  if (head_.size() >= kByteOrderMark.size()) start(std::string(std::move(head_)));
}

void IniIndexMaker::start(std::string_view head) {
  started_ = true;
  head_.clear();
  const std::size_t from = head.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  // Offsets count from the start of the file, mark included, since lines are later read from the
  // file at them. With a mark the first line begins at 3.
  line_at_ = from;
  take(head.substr(from), from);
}

// Cuts bytes, which begin at file offset base, into lines. An unfinished line waits in pending_
// for the next part, while line_at_ keeps the offset at which it began, perhaps several parts ago.
// For "[a]\nk=1\n" at base 3, the first line feed is at 3, so the key line gets offset 3 + 4 = 7.
void IniIndexMaker::take(std::string_view bytes, std::uint64_t base) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const void* found = std::memchr(bytes.data() + at, '\n', bytes.size() - at);
    if (!found) {
      pending_.append(bytes.substr(at));
      return;
    }
    const auto line_feed = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
    // A line that lies whole in this part is passed on without copying; only one that crosses
    // parts is joined in pending_.
    if (pending_.empty()) {
      add_line(bytes.substr(at, line_feed - at), line_at_);
    } else {
      pending_.append(bytes.substr(at, line_feed - at));
      add_line(pending_, line_at_);
      pending_.clear();
    }
    at = line_feed + 1;
    line_at_ = base + at;
  }
}

void IniIndexMaker::spread(const std::vector<std::uint32_t>& directory, char* entries_out) {
  // The next free entry slot of each bucket, starting from the bucket's first. The directory's
  // last element is left out because it is the end of the table, not a bucket. Keys are placed in
  // file order, so later lines stand later in their bucket, which look_up() relies on for repeated
  // keys.
  std::vector<std::uint32_t> filled(directory.begin(), directory.end() - 1);
  for (const KeyLine& key : keys_) {
    const Entry entry{key.tag, key.offset, key.check};
    const std::uint32_t bucket = bucket_in(first_bucket_[key.section], bucket_count_[key.section], key.high);
    std::memcpy(entries_out + std::size_t{filled[bucket]++} * kEntryBytes, &entry, kEntryBytes);
  }
}

// Works out how many buckets each section gets and where each bucket's entries begin. It also sets
// first_bucket_ and bucket_count_, so it has to run before section_table() and spread(). Repeated
// keys are counted each time, since every key line gets its own entry.
std::vector<std::uint32_t> IniIndexMaker::directory() {
  std::vector<std::uint32_t> per_section(names_.size(), 0);
  for (const KeyLine& key : keys_) ++per_section[key.section];
  first_bucket_.resize(names_.size());
  bucket_count_.resize(names_.size());
  std::uint32_t buckets = 0;
  for (std::size_t section = 0; section < names_.size(); ++section) {
    first_bucket_[section] = buckets;
    // Rounded up: 5 keys get 2 buckets, 4 keys get 1, and a section without keys gets none.
    bucket_count_[section] = (per_section[section] + kKeysPerBucket - 1) / kKeysPerBucket;
    buckets += bucket_count_[section];
  }
  std::vector<std::uint32_t> starts(std::size_t{buckets} + 1, 0);
  for (const KeyLine& key : keys_) {
    // Counts go one place to the right, so that the running sum below turns them into starts.
    // Buckets of 2, 0 and 3 keys give 0, 2, 2, 5: bucket b holds the entries from starts[b] up to
    // starts[b + 1], and the last number is the total.
    ++starts[bucket_in(first_bucket_[key.section], bucket_count_[key.section], key.high) + 1];
  }
  for (std::uint32_t bucket = 0; bucket < buckets; ++bucket) starts[bucket + 1] += starts[bucket];
  return starts;
}

std::string IniIndexMaker::section_table() const {
  std::string table, names;
  for (std::size_t section = 0; section < names_.size(); ++section) {
    append<std::uint32_t>(table, static_cast<std::uint32_t>(names.size()));
    append<std::uint32_t>(table, static_cast<std::uint32_t>(names_[section].size()));
    append<std::uint32_t>(table, first_bucket_[section]);
    append<std::uint32_t>(table, bucket_count_[section]);
    names += names_[section];
  }
  // Name offsets are 32-bit. The empty result means failure, which finish() tells from a file
  // without sections by looking at names_.
  if (names.size() > 0xFFFFFFFFu) return {};
  return table + names;
}

std::string IniIndexMaker::finish(const FileStamp& stamp) {
  // Offsets of lines are 32-bit, and a file of more than 2 GiB does not load.
  if (size_ > 0x7FFFFFFF) return {};
  // A file of fewer than 3 bytes never reached start(), so its held bytes are taken now. This must
  // come before the pending line is added, as it may leave one.
  if (!started_) start(std::string(std::move(head_)));
  // The last line of a file that does not end with a line feed.
  if (!pending_.empty()) add_line(pending_, line_at_);
  const std::vector<std::uint32_t> directory = this->directory();
  const std::string sections = section_table();
  if (sections.empty() && !names_.empty()) return {};
  const std::size_t directory_bytes = directory.size() * 4;
  const std::size_t table_size = directory_bytes + keys_.size() * kEntryBytes;
  // The directory holds at least one number, so there is always a page. 1000 keys in one section
  // need 251 * 4 + 12000 = 13004 bytes, which are 4 pages.
  const std::size_t pages = (table_size + kPageBytes - 1) / kPageBytes;
  const std::size_t table_at = kHeaderBytes + pages * 8 + sections.size();
  std::string out(table_at + table_size, '\0');
  std::memcpy(out.data() + kHeaderBytes + pages * 8, sections.data(), sections.size());
  std::memcpy(out.data() + table_at, directory.data(), directory_bytes);
  spread(directory, out.data() + table_at + directory_bytes);
  const std::uint64_t entries = keys_.size();
  // Frees the records, which spread() has used and whose number is already taken. The maker cannot
  // finish a second time.
  keys_ = {};
  const std::string_view table = std::string_view(out).substr(table_at);
  for (std::size_t page = 0; page < pages; ++page) {
    // Taken only after the directory and the entries are in place; the last page may be shorter
    // than the others.
    const std::uint64_t check = hash_bytes(table.substr(page * kPageBytes, kPageBytes));
    std::memcpy(out.data() + kHeaderBytes + page * 8, &check, 8);
  }
  std::uint64_t words[kWords] = {};
  words[kDevice] = stamp.device;
  words[kInode] = stamp.inode;
  words[kSize] = stamp.size;
  words[kModified] = static_cast<std::uint64_t>(stamp.modified_ns);
  words[kChanged] = static_cast<std::uint64_t>(stamp.changed_ns);
  words[kIndexedBytes] = size_;
  words[kBucketCount] = directory.size() - 1;
  words[kEntryCount] = entries;
  words[kSectionCount] = names_.size();
  words[kSectionBytes] = sections.size();
  words[kEndCheck] = hash_bytes(end_);
  words[kEndsAtLine] = size_ == 0 || end_.back() == '\n';
  words[kLastSection] = section_;
  words[kSettled] = stamp.settled;
  words[kContentHash] = content_.value();
  const std::string_view header_words(reinterpret_cast<const char*>(words), kHeaderCheck * 8);
  const std::string_view page_checks(out.data() + kHeaderBytes, pages * 8);
  // Chained by seeds, so one word covers the header words, page checks and sections. The table is
  // covered through its page checks, which lets opening leave its pages unread.
  words[kHeaderCheck] = hash_bytes(sections, hash_bytes(page_checks, hash_bytes(header_words)));
  std::memcpy(out.data(), kMagic, sizeof kMagic);
  std::memcpy(out.data() + sizeof kMagic, words, sizeof words);
  return out;
}


std::string IniIndex::cache_name(const FileStamp& stamp) {
  static constexpr char kHex[] = "0123456789abcdef";
  // Named after the path alone, so a new file at the same path gets the same name; the stamp in
  // the header tells the two apart on opening.
  std::uint64_t h = hash_bytes(stamp.native_path);
  std::string name = "index-";
  for (int shift = 60; shift >= 0; shift -= 4) name += kHex[(h >> shift) & 15];
  return name + ".bin";
}

std::string IniIndex::seal_name(const FileStamp& stamp) { return cache_name(stamp) + ".seal"; }

std::string IniIndex::seal_of(std::string_view index_bytes) {
  // The header is enough to stand for the index, because its check word depends on the sections
  // and the page checks.
  return std::string(index_bytes.substr(0, kHeaderBytes));
}

std::uint64_t IniIndex::content_hash_of(std::string_view index_bytes) {
  return index_bytes.size() < kHeaderBytes ? 0 : read_at<std::uint64_t>(index_bytes, sizeof kMagic + kContentHash * 8);
}

void IniIndex::ContentHash::add(std::string_view bytes) {
  // Blocks are cut by position in the whole stream, so the result does not depend on how the bytes
  // were split. After 50 bytes, 18 are pending; 20 more complete a block with 14 and leave 6.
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
  // The length is the seed of the remainder's hash. Nothing is changed, so more bytes may be added
  // afterwards.
  std::uint64_t h = hash_bytes(pending_, total_);
  for (std::uint64_t lane : lanes_) h = mix(h ^ mix(lane));
  return h;
}

std::string IniIndex::build(std::string_view file_bytes, const FileStamp& stamp) {
  IniIndexMaker maker(file_bytes.size());
  maker.add(file_bytes);
  return maker.finish(stamp);
}

bool IniIndex::open(std::unique_ptr<CacheFile> index, std::unique_ptr<CacheFile> store, const FileStamp& stamp) {
  return open_checked(std::move(index), std::move(store), stamp, false);
}

bool IniIndex::open_grown(std::unique_ptr<CacheFile> index, std::unique_ptr<CacheFile> store,
                          const FileStamp& stamp) {
  return open_checked(std::move(index), std::move(store), stamp, true);
}

bool IniIndex::covers_end(std::string_view end_bytes) const {
  // The bytes must be the last end_window() bytes of the part of the store file that the index
  // covers, not of a file that has grown since.
  return file_ && end_bytes.size() == end_window() && hash_bytes(end_bytes) == end_check_;
}

std::uint64_t IniIndex::end_window() const { return std::min(covered_size_, kEndWindow); }

bool IniIndex::holds_keys(std::string_view section) const {
  const auto known = sections_.find(section);
  // A section that has only its section line is known but has no buckets, which gives false.
  return known != sections_.end() && known->second.count > 0;
}

bool IniIndex::open_checked(std::unique_ptr<CacheFile> file, std::unique_ptr<CacheFile> store,
                            const FileStamp& stamp, bool grown) {
  // The old state goes first, and file_ is set again only at the very end, so after a failed open
  // find() answers damaged. last_asked_ points into sections_ and has to be reset with it.
  file_.reset();
  store_.reset();
  sections_.clear();
  section_names_.clear();
  table_pages_.clear();
  answers_.clear();
  last_asked_ = nullptr;
  std::string header;
  if (!file || !store || file->size() < kHeaderBytes || !file->read(0, kHeaderBytes, header) ||
      std::memcmp(header.data(), kMagic, sizeof kMagic) != 0) {
    return false;
  }
  std::uint64_t words[kWords];
  std::memcpy(words, header.data() + sizeof kMagic, sizeof words);
  if (words[kDevice] != stamp.device || words[kInode] != stamp.inode) return false;
  if (grown) {
    // Growth is accepted only after a line feed: otherwise the appended bytes would have continued
    // the last indexed line. Times are not compared here, as appending changes them; covers_end()
    // can check the old end.
    if (stamp.size < words[kSize] || words[kEndsAtLine] != 1) return false;
  } else if (words[kSize] != stamp.size ||
             words[kModified] != static_cast<std::uint64_t>(stamp.modified_ns) ||
             words[kChanged] != static_cast<std::uint64_t>(stamp.changed_ns)) {
    return false;
  }
  const std::uint64_t size = file->size();
  const std::uint64_t buckets = words[kBucketCount], entries = words[kEntryCount];
  const std::uint64_t section_count = words[kSectionCount];
  // These limits come before the sums below, so that hostile or broken counts cannot make the
  // 64-bit arithmetic wrap round to a size that seems to fit.
  if (buckets >= 0xFFFFFFFFu || entries > 0xFFFFFFFFu || section_count > 0xFFFFFFFFu ||
      words[kSectionBytes] < section_count * kSectionWords * 4 || words[kSectionBytes] > size ||
      words[kIndexedBytes] > 0x7FFFFFFF) {
    return false;
  }
  const std::uint64_t table_size = (buckets + 1) * 4 + entries * kEntryBytes;
  const std::uint64_t pages = (table_size + kPageBytes - 1) / kPageBytes;
  if (table_size > size || kHeaderBytes + pages * 8 + words[kSectionBytes] + table_size != size) return false;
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
  const std::string_view names = sections.substr(section_count * kSectionWords * 4);
  for (std::uint32_t section = 0; section < section_count; ++section) {
    const std::size_t at = section * kSectionWords * 4;
    const auto offset = read_at<std::uint32_t>(sections, at);
    const auto name_size = read_at<std::uint32_t>(sections, at + 4);
    const Buckets run{section, read_at<std::uint32_t>(sections, at + 8), read_at<std::uint32_t>(sections, at + 12)};
    // Written as subtractions after a range test, so that no sum of 32-bit values can overflow.
    if (offset > names.size() || name_size > names.size() - offset || run.first > buckets ||
        run.count > buckets - run.first) {
      return false;
    }
    sections_.emplace(std::string(names.substr(offset, name_size)), run);
    section_names_.emplace_back(names.substr(offset, name_size));
  }
  if (words[kLastSection] > section_count || words[kSettled] > 1) return false;
  last_section_ = words[kLastSection] == 0
                      ? std::nullopt
                      : std::optional<std::string>(section_names_[words[kLastSection] - 1]);
  header_ = std::move(header);
  stamp_vouches_ = words[kSettled] == 1;
  content_hash_ = words[kContentHash];
  covered_size_ = words[kSize];
  indexed_bytes_ = words[kIndexedBytes];
  end_check_ = words[kEndCheck];
  page_checks_.assign(page_checks);
  table_at_ = kHeaderBytes + pages * 8 + sections.size();
  table_size_ = table_size;
  entry_count_ = entries;
  bucket_count_ = buckets;
  table_pages_.assign(pages, std::string());
  file_ = std::move(file);
  store_ = std::move(store);
  return true;
}

const std::string* IniIndex::table_page(std::uint64_t page) const {
  // An empty string marks a page not yet read, as no page has size 0. A page that fails its check
  // is emptied again, so it is never served and the next call reads it anew.
  std::string& bytes = table_pages_[page];
  if (!bytes.empty()) return &bytes;
  const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(kPageBytes, table_size_ - page * kPageBytes));
  if (!file_->read(table_at_ + page * kPageBytes, size, bytes) ||
      hash_bytes(bytes) != read_at<std::uint64_t>(page_checks_, page * 8)) {
    bytes.clear();
    return nullptr;
  }
  return &bytes;
}

bool IniIndex::table_bytes(std::uint64_t offset, std::size_t size, std::string& out) const {
  out.clear();
  if (offset > table_size_ || size > table_size_ - offset) return false;
  // Goes page by page, as a range may cross a border: 12 bytes at offset 4090 take 6 from page 0
  // and 6 from page 1.
  while (out.size() < size) {
    const std::uint64_t at = offset + out.size();
    const std::string* page = table_page(at / kPageBytes);
    if (!page) return false;
    const std::size_t in_page = static_cast<std::size_t>(at % kPageBytes);
    out.append(*page, in_page, std::min(size - out.size(), page->size() - in_page));
  }
  return true;
}

bool IniIndex::store_line(std::uint32_t offset, std::string& line) const {
  if (offset >= indexed_bytes_) return false;
  const std::uint64_t left = indexed_bytes_ - offset;
  // Reads 256 bytes, then 4096, then 65536 and so on, each time from the line's start, until a
  // line feed turns up. Reaching the end of the indexed bytes also ends the line, for a last line
  // without a line feed.
  for (std::uint64_t size = std::min<std::uint64_t>(kFirstRead, left);; size = std::min(size * 16, left)) {
    if (!store_->read(offset, static_cast<std::size_t>(size), line)) return false;
    const std::size_t line_feed = line.find('\n');
    if (line_feed != std::string::npos || size == left) {
      if (line_feed != std::string::npos) line.resize(line_feed);
      return true;
    }
  }
}

IniIndex::Found IniIndex::find(std::string_view section, std::string_view key,
                               std::string_view& value) const {
  value = {};
  if (!file_) return Found::damaged;
  // A printout asks for one section again and again.
  if (!last_asked_ || last_asked_->first != section) {
    const auto known = sections_.find(section);
    if (known == sections_.end()) return Found::none;
    last_asked_ = &*known;
  }
  const Buckets& buckets = last_asked_->second;
  if (buckets.count == 0) return Found::none;
  const std::uint64_t h = key_hash(key);
  // The section's number is mixed in so that the same key in two sections gets two places among
  // the answers.
  const std::uint64_t both = mix(h ^ (std::uint64_t{buckets.number} * 0x9e3779b97f4a7c15ULL));
  if (const auto given = answers_.find(both); given != answers_.end()) {
    const Answer& answer = given->second;
    // Equal hashes do not prove equal keys, so both parts are compared. Missing keys are
    // remembered as well, and are answered here without reading again.
    if (answer.section == buckets.number && answer.key == key) {
      value = answer.value;
      return answer.found;
    }
  }
  std::string found_value;
  const Found found = look_up(buckets, key, h, found_value);
  // Damage is not remembered, so a later call tries again.
  if (found == Found::damaged) return found;
  const auto [at, added] = answers_.try_emplace(both, Answer{buckets.number, std::string(key), found, {}});
  if (!added) {
    // Another key of the same 64-bit hash has the place; this one's value
    // is kept apart.
    value = uncached_values_.emplace_back(std::move(found_value));
    return found;
  }
  at->second.value = std::move(found_value);
  // The view is taken after the move, since it has to point into the stored string and not into
  // the local one.
  value = at->second.value;
  return found;
}

IniIndex::Found IniIndex::look_up(const Buckets& section, std::string_view key, std::uint64_t h,
                                  std::string& value) const {
  const std::uint32_t bucket = bucket_in(section.first, section.count, static_cast<std::uint32_t>(h >> 32));
  std::string bytes;
  // Two neighbouring directory numbers are the bucket's begin and end. The last bucket has an end
  // too, because the directory holds one number more than there are buckets.
  if (!table_bytes(std::uint64_t{bucket} * 4, 8, bytes)) return Found::damaged;
  const auto begin = read_at<std::uint32_t>(bytes, 0), end = read_at<std::uint32_t>(bytes, 4);
  if (begin > end || end > entry_count_) return Found::damaged;
  const std::uint64_t entries_at = (bucket_count_ + 1) * 4;
  if (!table_bytes(entries_at + std::uint64_t{begin} * kEntryBytes, (end - begin) * kEntryBytes, bytes)) {
    return Found::damaged;
  }
  // A bucket's entries are in the order of their lines, and a key that comes
  // again has the value of its last line: the bucket is searched from its end.
  IniLineReader reader(false);
  std::string line;
  for (std::uint32_t at = end - begin; at-- > 0;) {
    const auto entry = read_at<Entry>(bytes, at * kEntryBytes);
    if (entry.tag != static_cast<std::uint32_t>(h)) continue;
    if (!store_line(entry.offset, line) || reader.read(line) != IniLineReader::Kind::key) return Found::damaged;
    const bool same = reader.key() == key;
    // Checked even when the key differs: an equal tag on another key is harmless only if the line
    // is still the one indexed. Otherwise the store file has changed, and going on could report a
    // present key as missing.
    if (line_check(line, reader, same ? h : key_hash(reader.key())) != entry.check) return Found::damaged;
    if (!same) continue;
    value.assign(reader.value());
    return Found::value;
  }
  return Found::none;
}

}  // namespace tlumacz::host
