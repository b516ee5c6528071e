// IniIndex: the lookup table of a store file, kept in a file of the user's
// cache, so that a later process answers lookups in a large store file
// without loading it. The index holds, for each key, a tag of its hash and
// where its line begins in the store file, not a copy of the texts: a lookup
// that finds a tag reads that line of the store file, checks it against the
// line's checksum in the index, and reads its key and value as a load does
// (IniLineReader), so that a collision or a changed file never gives a wrong
// text. The index file is kept open and each lookup reads the few parts it
// needs into private copies (never mapped, so that a file cut or replaced
// under a running process only makes later reads fail).
//
// An index records the stamp of the file it was made from (identity, size,
// modification and status-change times). open() takes it only for a file
// with that stamp; open_grown() also for the same file grown since, when
// the caller finds with covers_end() that the bytes with which the indexed
// file ended are still in place. Whether the stamp vouches for the bytes is
// the caller's to tell (stamp_vouches(), content_hash(), and the seal: see
// engine/store_index.hpp). Every part of the index that a lookup reads is
// checked before it is trusted: the header and the section table when it is
// opened, each page of the table of buckets and entries when a lookup first
// reads it, each line of the store file against its entry's checksum. A part
// that fails its check, or that can no longer be read (a file was cut), makes
// the index damaged: the lookup says so and the caller loads the file
// instead.
//
// Layout (machine words of the machine that wrote it; another machine's, or
// another version's, fails the check of the header): the header (with the
// stamp, whether it was settled, and the hash of the file's bytes), the
// checksums of the table's 4 KiB pages, the section table (per section its
// name and its run of buckets) and names, then the table: where each bucket's
// entries begin, and the entries (a 32-bit tag of the key's hash, the offset
// of its line, a checksum of the line), a section's keys spread over its
// buckets by their hash, about four a bucket, each bucket's in the order of
// their lines (so that a lookup takes a key's last line, as a load does).
// About 13 bytes a key line.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/file_system.hpp"
#include "host/ini_line.hpp"
#include "host/text_map.hpp"
#include "host/user_cache.hpp"

namespace tlumacz::host {

class IniIndex {
 public:
  // The name of the index file of a store file in the user's cache.
  static std::string cache_name(const FileStamp& stamp);
  // The bytes of the index of the store file whose bytes these are, read
  // from the file of stamp, which was the same before and after they were
  // read; made in one pass over them. Empty when the file is too large to
  // index.
  static std::string build(std::string_view file_bytes, const FileStamp& stamp);

  // A hash of a file's bytes, fed in parts, at about the speed of memory.
  class ContentHash {
   public:
    void add(std::string_view bytes);
    std::uint64_t value() const;

   private:
    std::uint64_t lanes_[4] = {0x9e3779b97f4a7c15ULL, 0x243f6a8885a308d3ULL, 0x13198a2e03707344ULL,
                               0xa4093822299f31d0ULL};
    std::uint64_t total_ = 0;
    std::string pending_;  // fewer than 32 bytes
  };

  // Takes the bytes of an index file and the store file it was made of
  // (read a part at a time when a lookup finds a key); false when they are
  // not a whole index made for the file of stamp, or the header or the
  // section table fails its check.
  bool open(std::unique_ptr<CacheFile> index, std::unique_ptr<CacheFile> store, const FileStamp& stamp);
  // The same for a file that may have grown since: only appended to, if the
  // caller finds with covers_end that the bytes where the indexed file ended
  // are still there. The index must have been made of a file that ended
  // with a whole line; lookups then answer for the first covered_size()
  // bytes of the file.
  bool open_grown(std::unique_ptr<CacheFile> index, std::unique_ptr<CacheFile> store,
                  const FileStamp& stamp);
  std::uint64_t covered_size() const { return covered_size_; }
  // How many bytes before covered_size() covers_end checks.
  std::uint64_t end_window() const;
  bool covers_end(std::string_view end_bytes) const;
  // The section of the indexed bytes' last section line, if any; the
  // sections in their order.
  const std::optional<std::string>& last_section() const { return last_section_; }
  const std::vector<std::string>& sections() const { return section_names_; }
  bool has_section(std::string_view section) const { return sections_.find(section) != sections_.end(); }
  // True when the section (one of sections()) holds a key line.
  bool holds_keys(std::string_view section) const;

  enum class Found { value, none, damaged };
  // True when the index was made of a file whose stamp was settled: no later
  // change of the file keeps that stamp, so the stamp vouches for it. An
  // index made of a file changed lately is trusted only when the file's
  // bytes have the hash content_hash() (checked by the caller), or a seal
  // says they had it once the stamp was settled.
  bool stamp_vouches() const { return stamp_vouches_; }
  std::uint64_t content_hash() const { return content_hash_; }
  // What a seal of this index holds: its header.
  const std::string& seal() const { return header_; }
  static std::string seal_name(const FileStamp& stamp);
  // The seal and the content hash of the index whose bytes build gave.
  static std::string seal_of(std::string_view index_bytes);
  static std::uint64_t content_hash_of(std::string_view index_bytes);

  // The value of the key in the section as the file's object gives it
  // (texts compared byte for byte, as IniFile with trim false). The view
  // lives as long as the index.
  Found find(std::string_view section, std::string_view key, std::string_view& value) const;

 private:
  bool open_checked(std::unique_ptr<CacheFile> index, std::unique_ptr<CacheFile> store,
                    const FileStamp& stamp, bool grown);
  // The bytes at offset into the table, from its pages, each read and
  // checked on first use; false when damaged.
  bool table_bytes(std::uint64_t offset, std::size_t size, std::string& out) const;
  // The page of the table, read and checked on first use; null when damaged.
  const std::string* table_page(std::uint64_t page) const;
  // The line of the store file at offset (without its line feed), when it
  // can be read.
  bool store_line(std::uint32_t offset, std::string& line) const;

  std::unique_ptr<CacheFile> file_;
  std::unique_ptr<CacheFile> store_;
  std::string header_;
  bool stamp_vouches_ = false;
  std::uint64_t content_hash_ = 0;
  std::uint64_t covered_size_ = 0;
  std::uint64_t indexed_bytes_ = 0;
  std::uint64_t end_check_ = 0;
  std::optional<std::string> last_section_;
  std::vector<std::string> section_names_;
  struct Buckets {
    std::uint32_t number = 0, first = 0, count = 0;
  };
  TextMap<Buckets> sections_;
  mutable const std::pair<const std::string, Buckets>* last_asked_ = nullptr;
  std::uint64_t table_at_ = 0, table_size_ = 0, entry_count_ = 0, bucket_count_ = 0;
  std::string page_checks_;
  mutable std::vector<std::string> table_pages_;  // empty while not read
  // The answers given, by the hash of their key and section, so that a key
  // looked up again costs one hashed find.
  struct Answer {
    std::uint32_t section;
    std::string key;
    Found found;
    std::string value;
  };
  mutable std::unordered_map<std::uint64_t, Answer> answers_;
  mutable std::deque<std::string> uncached_values_;
  // The answer of the index's table and the store file.
  Found look_up(const Buckets& section, std::string_view key, std::uint64_t key_hash, std::string& value) const;
};

// Makes the index of a store file (IniIndex::build does it for bytes held
// whole) from its bytes given in parts, in order, in one pass: each key line
// gives its section, hash, offset and checksum, which finish() spreads over
// the buckets. Holds 20 bytes a key line, never the file.
class IniIndexMaker {
 public:
  // expected_bytes: about the file's size, to make room for its keys.
  explicit IniIndexMaker(std::uint64_t expected_bytes);
  void add(std::string_view part);
  // The index's bytes, for the file of stamp; empty when it is too large.
  std::string finish(const FileStamp& stamp);

 private:
  struct KeyLine {
    std::uint32_t section, high, tag, offset, check;
  };
  void start(std::string_view head);
  // The bytes of the file from offset base.
  void take(std::string_view bytes, std::uint64_t base);
  void add_line(std::string_view line, std::uint64_t offset);
  std::uint32_t section_number(std::string_view name);
  // Where each bucket's entries begin (and, last, their number); sets the
  // sections' runs of buckets.
  std::vector<std::uint32_t> directory();
  // Writes the entries, bucket by bucket (directory: where each bucket's
  // begin), each bucket's in the order of their lines.
  void spread(const std::vector<std::uint32_t>& directory, char* entries_out);
  std::string section_table() const;

  std::vector<KeyLine> keys_;
  std::vector<std::string> names_;
  TextMap<std::uint32_t> numbers_;
  std::vector<std::uint32_t> first_bucket_, bucket_count_;
  IniLineReader reader_{false};
  std::uint32_t section_ = 0;  // + 1; 0 before the first section line
  bool started_ = false;
  std::string head_;     // the first bytes, while fewer than a byte-order mark
  std::string pending_;  // the line begun in an earlier part
  std::uint64_t line_at_ = 0;  // where it begins
  std::uint64_t size_ = 0;
  IniIndex::ContentHash content_;
  std::string end_;  // the last bytes, for covers_end
};

}  // namespace tlumacz::host
