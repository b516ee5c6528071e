// The indexes of large store files in the user's cache (see IniIndex): which
// files get one, writing one after a load or a save, and opening one only
// when it can be trusted for the file as it is now.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "host/file_system.hpp"
#include "host/ini_file.hpp"
#include "host/ini_index.hpp"

namespace tlumacz::engine {

// Smaller files load about as fast as an index opens.
constexpr std::uint64_t kIndexFrom = 128 * 1024;

// Writes the index of file, loaded from the file of stamp, when the file is
// large enough, still has that stamp and the cache can be written; nothing
// is made otherwise. A cache that cannot be written just goes without it.
void index_loaded_file(const host::IniFile& file, const host::FileStamp& loaded);
// Writes the index of the file at path that was just written (bytes being
// what was written), under the store lock, when it is large enough and the
// cache can be written.
void index_saved_file(std::string_view path, std::string_view bytes);

// The store file at path of stamp as an index reads its lines: a part at a
// time, as the path names a file at each read (the index checks each line it
// reads against the line's checksum).
std::unique_ptr<host::CacheFile> store_file_parts(std::string_view path, const host::FileStamp& stamp);

// The index of the file of stamp (at path), or null when there is none that
// can be trusted: one made for that stamp, which either was settled when it
// was made, or a seal says that the file's bytes were the indexed ones once
// the stamp was settled, or the file's bytes read now have the indexed hash
// (and then, when the stamp is settled now, the seal is written, so that
// later processes need not read the file).
std::unique_ptr<host::IniIndex> open_trusted_index(std::string_view path, const host::FileStamp& stamp);

// For a file of stamp (at path) that has no index to trust, when the cache
// can be written: reads the file a part at a time, writes its index and
// returns that index, which answers as the file's object would, without
// loading the object (so the file is never held whole). Null when the cache
// cannot be written, or the file cannot be read or changed while it was
// read.
std::unique_ptr<host::IniIndex> index_unindexed_file(std::string_view path, const host::FileStamp& stamp);

}  // namespace tlumacz::engine
