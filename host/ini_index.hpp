// IniIndex: the lookup table of a loaded IniFile, kept in a file of the
// user's cache, so that a later process answers lookups in a large store file
// without loading it: the index file is mapped and each lookup reads the few
// bytes it needs.
//
// An index names the file it was made from by its stamp (identity, size and
// modification time) and is used only for a file with that stamp. It is made
// only of a file last changed more than two seconds before (a change within
// the same tick of the file system's clock could keep the stamp). Every part
// of it that a lookup reads is checked before it is trusted: the header,
// the section names and the checksums of the hash table's pages when it is
// opened, each page of the hash table when a lookup first reads it, each
// entry when a lookup reads it. A part that fails its check makes the index
// damaged: the lookup says so and the caller loads the file instead.
//
// Layout (machine words of the machine that wrote it; another machine's, or
// another version's, fails the check of the header): the header, the
// checksums of the pages of slots, the section table and names, the slots
// (a 32-bit tag of the key's hash and the offset of its entry), the entries
// (section number, key and value sizes, checksum, key and value bytes).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/file_system.hpp"
#include "host/helpers.hpp"
#include "host/ini_file.hpp"

namespace tlumacz::host {

class IniIndex {
 public:
  // The name of the index file of a store file in the user's cache.
  static std::string cache_name(const FileStamp& stamp);
  // The bytes of the index of file, as loaded from the file of stamp (which
  // must be settled); empty when the file is too large to index.
  static std::string build(const IniFile& file, const FileStamp& stamp);

  // Takes the bytes of an index file; false when they are not a whole index
  // made for the file of stamp, or the header or a checked table fails its
  // check.
  bool open(std::unique_ptr<CacheBytes> bytes, const FileStamp& stamp);

  enum class Found { value, none, damaged };
  // The value of the key in the section as the file's object gives it
  // (texts compared byte for byte, as IniFile with trim false). The view
  // lives as long as the index.
  Found find(std::string_view section, std::string_view key, std::string_view& value) const;

 private:
  std::unique_ptr<CacheBytes> bytes_;
  std::string_view slots_, entries_;
  std::string_view page_checks_;
  std::uint64_t slot_mask_ = 0;
  TextMap<std::uint32_t> sections_;
  mutable std::vector<bool> page_checked_;
};

}  // namespace tlumacz::host
