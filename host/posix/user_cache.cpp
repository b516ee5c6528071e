// The POSIX half of the user's cache and of the user's folders: the cache's
// files are mapped into memory to be read; POSIX has no application data
// folder.
#include <sys/mman.h>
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

class MappedBytes : public CacheBytes {
 public:
  MappedBytes(void* data, std::size_t size) : data_(data), size_(size) {}
  ~MappedBytes() override { munmap(data_, size_); }
  MappedBytes(const MappedBytes&) = delete;
  MappedBytes& operator=(const MappedBytes&) = delete;
  std::string_view bytes() const override {
    return std::string_view(static_cast<const char*>(data_), size_);
  }

 private:
  void* data_;
  std::size_t size_;
};

// Makes the directory; ok when it is there already.
Status make_directory(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return posix::failure("cannot make", path, errno);
  return {};
}

class PosixUserCache : public UserCache {
 public:
  std::unique_ptr<CacheBytes> read(std::string_view name) override {
    const UserFolder folder = user_folder(UserFolderKind::cache);
    if (folder.path.empty()) return nullptr;
    posix::FileDescriptor fd(open(folder.file(name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat info;
    if (!fd.valid() || fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
      return nullptr;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
    if (data == MAP_FAILED) return nullptr;
    return std::make_unique<MappedBytes>(data, size);
  }

  Status write(std::string_view name, std::string_view data) override {
    const UserFolder folder = user_folder(UserFolderKind::cache);
    if (folder.path.empty()) return Status::Error("no cache directory");
    if (Status made = make_directory(folder.path.substr(0, folder.path.rfind('/'))); !made) return made;
    if (Status made = make_directory(folder.path); !made) return made;
    return write_native_file(folder.file(name), data, {.sync = false, .regular_only = true});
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
