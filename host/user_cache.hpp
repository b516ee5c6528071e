// The user's own folders of tlumacz and the user's cache.
//
// A per-user folder is found by one rule for every platform: the XDG
// variable of its kind ($XDG_CACHE_HOME, $XDG_STATE_HOME) when it holds an
// absolute path, then the platform's local application data folder (on
// Windows %LOCALAPPDATA%, else %APPDATA%; POSIX has none), then $HOME with
// the XDG default under it. Paths are native and in UTF-8.
//
// The user's cache holds files of this machine's user that the library may
// make again at any time, outside the store (such as the indexes of large
// store files). A file of it is read a part at a time, never mapped (POSIX:
// kept open and read with pread; Windows: opened for each part, so that its
// name can go or be replaced at once): another process may cut, empty,
// replace or delete it meanwhile, and a read past its new end, or of
// another file, then fails instead of killing the process or mixing files. No
// file of the cache or of the state folder is opened through a symbolic link
// or waited for (a FIFO there is refused), and none is written through a
// link.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "host/file_system.hpp"
#include "host/status.hpp"

namespace tlumacz::host {

enum class UserFolderKind { cache, state };

// A per-user folder, and how names are joined to it.
struct UserFolder {
  std::string path;  // empty when the environment names no folder
  char separator = '/';
  // The native path of the file of that name in the folder.
  std::string file(std::string_view name) const { return path + separator + std::string(name); }
};

// The folder of that kind, as the environment names it now; path is empty
// when no variable of the rule holds an absolute path.
UserFolder user_folder(UserFolderKind kind);

// A file of the user's cache, open for reading parts of it (see FileParts).
using CacheFile = FileParts;

// A CacheFile over bytes held in memory (for tests and fuzzing).
class MemoryCacheFile : public CacheFile {
 public:
  explicit MemoryCacheFile(std::string bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t size() const override { return bytes_.size(); }
  bool read(std::uint64_t offset, std::size_t size, std::string& out) const override {
    if (offset > bytes_.size() || size > bytes_.size() - offset) return false;
    out.assign(bytes_, static_cast<std::size_t>(offset), size);
    return true;
  }
  // What a cut of the file leaves: reads past the new end then fail.
  void cut(std::size_t size) { bytes_.resize(std::min(size, bytes_.size())); }

 private:
  std::string bytes_;
};

class UserCache {
 public:
  virtual ~UserCache() = default;
  // The cache's file of that name (a plain file name), or null when there is
  // none, it is empty or not a regular file, or there is no cache.
  virtual std::unique_ptr<CacheFile> read(std::string_view name) = 0;
  // True when write may succeed: the cache's folder, or the folder it would
  // be made in, exists and may be written by this user. Cheap, so that what
  // is written need not be made when it could not be.
  virtual bool writable() = 0;
  // Replaces the cache's file atomically, making the cache's folder when
  // missing; fails when there is no cache.
  virtual Status write(std::string_view name, std::string_view data) = 0;
};

// The user's cache in use (the folder as user_folder finds it at each
// call). Thread-safe to call; replacing it is not.
UserCache& user_cache();
// Puts cache in place of the one in use (nullptr restores the real one);
// returns the one it replaces. The caller keeps ownership of cache.
UserCache* set_user_cache(UserCache* cache);

// The platform halves.
namespace platform {
// The real user's cache of this machine.
std::unique_ptr<UserCache> make_user_cache();
// The value of the environment variable in UTF-8; "" when it is not set.
std::string environment_variable(const char* name);
// The local application data folder (see above); "" where there is none.
std::string application_data_folder();
}  // namespace platform

}  // namespace tlumacz::host
