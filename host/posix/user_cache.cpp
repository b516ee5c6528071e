// The POSIX half of the user's cache and of the user's folders: a cache file
// is kept open and read with pread (see user_cache.hpp); POSIX has no
// application data folder.
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "host/posix/file_system.hpp"
#include "host/posix/native.hpp"
#include "host/user_cache.hpp"

namespace tlumacz::host {
namespace {

// Makes the directory; ok when it is there already.
Status make_directory(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return posix::failure("cannot make", path, errno);
  return {};
}

std::string parent_of(const std::string& path) { return path.substr(0, path.rfind('/')); }

class PosixUserCache : public UserCache {
 public:
  std::unique_ptr<CacheFile> read(std::string_view name) override {
    const UserFolder folder = user_folder(UserFolderKind::cache);
    if (folder.path.empty()) return nullptr;
    // Neither a link followed nor a FIFO waited for; the kind is checked on
    // what was opened.
    posix::FileDescriptor fd(open(folder.file(name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat info;
    if (!fd.valid() || fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
      return nullptr;
    }
    const int kept = fd.get();
    fd.release();
    return posix::file_parts(kept, static_cast<std::uint64_t>(info.st_size));
  }

  // The folder, or the folders that write would make it in.
  bool writable() override {
    const UserFolder folder = user_folder(UserFolderKind::cache);
    if (folder.path.empty()) return false;
    const std::string parent = parent_of(folder.path);
    for (const std::string& at : {folder.path, parent, parent_of(parent)}) {
      if (!at.empty() && access(at.c_str(), F_OK) == 0) return access(at.c_str(), W_OK | X_OK) == 0;
    }
    return false;
  }

  Status write(std::string_view name, std::string_view data) override {
    const UserFolder folder = user_folder(UserFolderKind::cache);
    if (folder.path.empty()) return Status::Error("no cache directory");
    if (Status made = make_directory(parent_of(folder.path)); !made) return made;
    if (Status made = make_directory(folder.path); !made) return made;
    return write_native_file(folder.file(name), data,
                             {.sync = false, .regular_only = true, .follow_links = false});
  }
};

}  // namespace

namespace platform {

std::unique_ptr<UserCache> make_user_cache() { return std::make_unique<PosixUserCache>(); }

std::string environment_variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string application_data_folder() { return {}; }

}  // namespace platform
}  // namespace tlumacz::host
