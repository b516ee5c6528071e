// Writing and trusting the indexes of store files.
#include "engine/store_index.hpp"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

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

// Gives visit the bytes of the file at path a part at a time, while they
// are the file of stamp; false when they could not all be read or the file
// changed meanwhile. after is the file's stamp once they were read.
template <class Visit>
bool read_in_parts(std::string_view path, const host::FileStamp& stamp, Visit&& visit,
                   host::FileStamp& after) {
  constexpr std::uint64_t kPart = 1 << 20;
  host::FileSystem& fs = host::file_system();
  std::string part;
  for (std::uint64_t at = 0; at < stamp.size; at += kPart) {
    if (!fs.read_range(path, at, kPart, part) || part.size() != std::min(kPart, stamp.size - at)) return false;
    visit(std::string_view(part));
  }
  return fs.stamp_file(path, after) && after.same_file_as(stamp);
}

// True when the file at path has the indexed bytes (whose hash is
// content_hash) and still the stamp after they were read; a stamp settled
// by then is sealed.
bool has_indexed_bytes(std::string_view path, std::uint64_t content_hash, const std::string& seal,
                       const host::FileStamp& stamp) {
  host::IniIndex::ContentHash hash;
  host::FileStamp after;
  if (!read_in_parts(path, stamp, [&](std::string_view part) { hash.add(part); }, after) ||
      hash.value() != content_hash) {
    return false;
  }
  if (after.settled) (void)host::user_cache().write(host::IniIndex::seal_name(stamp), seal);
  return true;
}

// Waits until the stamp's times are older than its granularity, when that is
// short (a local file system's clock tick), so that the saved file can be
// checked and sealed at once.
bool wait_until_settled(const host::FileStamp& stamp) {
  constexpr std::int64_t kLongestWait = 50'000'000;
  if (stamp.granularity_ns > kLongestWait) return false;
  const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  const std::int64_t settled_at = std::max(stamp.modified_ns, stamp.changed_ns) + stamp.granularity_ns + 1'000'000;
  if (settled_at > now) std::this_thread::sleep_for(std::chrono::nanoseconds(settled_at - now));
  return true;
}

}  // namespace

void index_loaded_file(const host::IniFile& file, const host::FileStamp& loaded) {
  host::FileStamp now;
  if (loaded.size < kIndexFrom || !host::file_system().stamp_file(loaded.native_path, now) ||
      !now.same_file_as(loaded) || !host::user_cache().writable()) {
    return;
  }
  write_index(host::IniIndex::build(file.loaded_bytes(), loaded), loaded);
}

void index_saved_file(std::string_view path, std::string_view bytes) {
  host::FileStamp stamp;
  if (bytes.size() < kIndexFrom || !host::user_cache().writable() ||
      !host::file_system().stamp_file(path, stamp) || stamp.size != bytes.size()) {
    return;
  }
  const std::string index = host::IniIndex::build(bytes, stamp);
  write_index(index, stamp);
  // Sealed here, off the path of the next printout, when the wait is short.
  if (!index.empty() && wait_until_settled(stamp)) {
    (void)has_indexed_bytes(path, host::IniIndex::content_hash_of(index), host::IniIndex::seal_of(index), stamp);
  }
}

std::unique_ptr<host::CacheFile> store_file_parts(std::string_view path, const host::FileStamp& stamp) {
  return host::file_system().open_parts(path, stamp.size);
}

std::unique_ptr<host::IniIndex> open_trusted_index(std::string_view path, const host::FileStamp& stamp) {
  auto index = std::make_unique<host::IniIndex>();
  if (!index->open(host::user_cache().read(host::IniIndex::cache_name(stamp)), store_file_parts(path, stamp),
                   stamp)) {
    return nullptr;
  }
  if (index->stamp_vouches() || is_sealed(*index, stamp) ||
      has_indexed_bytes(path, index->content_hash(), index->seal(), stamp)) {
    return index;
  }
  return nullptr;
}

std::unique_ptr<host::IniIndex> index_unindexed_file(std::string_view path, const host::FileStamp& stamp) {
  if (!host::user_cache().writable()) return nullptr;
  host::IniIndexMaker maker(stamp.size);
  host::FileStamp after;
  if (!read_in_parts(path, stamp, [&](std::string_view part) { maker.add(part); }, after)) return nullptr;
  std::string index_bytes = maker.finish(stamp);
  if (index_bytes.empty()) return nullptr;
  write_index(index_bytes, stamp);
  auto index = std::make_unique<host::IniIndex>();
  if (!index->open(std::make_unique<host::MemoryCacheFile>(std::move(index_bytes)), store_file_parts(path, stamp),
                   stamp)) {
    return nullptr;
  }
  return index;
}

}  // namespace tlumacz::engine
