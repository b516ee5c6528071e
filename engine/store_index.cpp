// Writing and trusting the indexes of store files.
#include "engine/store_index.hpp"

#include <string>

#include "host/user_cache.hpp"

namespace tlumacz::engine {
namespace {

void write_index(const std::string& bytes, const host::FileStamp& stamp) {
  if (!bytes.empty()) (void)host::user_cache().write(host::IniIndex::cache_name(stamp), bytes);
}

// The seal of the index: its header, read whole.
bool is_sealed(const host::IniIndex& index, const host::FileStamp& stamp) {
  const std::unique_ptr<host::CacheFile> seal = host::user_cache().read(host::IniIndex::seal_name(stamp));
  std::string bytes;
  return seal && seal->size() == index.seal().size() && seal->read(0, index.seal().size(), bytes) &&
         bytes == index.seal();
}

// True when the file at path has the indexed bytes and still the stamp
// after they were read; a stamp settled by then is sealed.
bool has_indexed_bytes(std::string_view path, const host::IniIndex& index, const host::FileStamp& stamp) {
  constexpr std::uint64_t kPart = 1 << 20;
  host::FileSystem& fs = host::file_system();
  host::IniIndex::ContentHash hash;
  std::string part;
  for (std::uint64_t at = 0; at < stamp.size; at += kPart) {
    if (!fs.read_range(path, at, kPart, part) || part.size() != std::min(kPart, stamp.size - at)) return false;
    hash.add(part);
  }
  host::FileStamp after;
  if (hash.value() != index.content_hash() || !fs.stamp_file(path, after) || !after.same_file_as(stamp)) {
    return false;
  }
  if (after.settled) (void)host::user_cache().write(host::IniIndex::seal_name(stamp), index.seal());
  return true;
}

}  // namespace

void index_loaded_file(const host::IniFile& file, const host::FileStamp& loaded) {
  host::FileStamp now;
  if (loaded.size < kIndexFrom || !host::file_system().stamp_file(loaded.native_path, now) ||
      !now.same_file_as(loaded) || !host::user_cache().writable()) {
    return;
  }
  write_index(host::IniIndex::build(file, loaded), loaded);
}

void index_saved_file(std::string_view path, const host::IniFile& saved, std::string_view bytes) {
  host::FileStamp stamp;
  if (bytes.size() < kIndexFrom || !host::user_cache().writable() ||
      !host::file_system().stamp_file(path, stamp) || stamp.size != bytes.size()) {
    return;
  }
  write_index(host::IniIndex::build_saved(saved, stamp, bytes), stamp);
}

std::unique_ptr<host::IniIndex> open_trusted_index(std::string_view path, const host::FileStamp& stamp) {
  auto index = std::make_unique<host::IniIndex>();
  if (!index->open(host::user_cache().read(host::IniIndex::cache_name(stamp)), stamp)) return nullptr;
  if (index->stamp_vouches() || is_sealed(*index, stamp) || has_indexed_bytes(path, *index, stamp)) {
    return index;
  }
  return nullptr;
}

}  // namespace tlumacz::engine
