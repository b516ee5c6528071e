// The POSIX file system's stamps of files and the user's cache: the
// directory "tlumacz" in $XDG_CACHE_HOME, else in $HOME/.cache; its files
// are mapped into memory to be read.
#include <sys/mman.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "host/posix/file_system.hpp"
#include "host/posix/native.hpp"

namespace tlumacz::host {
namespace {

std::int64_t nanoseconds(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The cache's directory; "" when the environment names none.
std::string cache_directory() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/tlumacz";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache/tlumacz";
  return {};
}

std::string absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char buffer[4096];
  if (!getcwd(buffer, sizeof buffer)) return path;
  return posix::join(buffer, path);
}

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

}  // namespace

bool PosixFileSystem::stamp_file(std::string_view path, FileStamp& stamp) {
  posix::Resolved resolved;
  if (!posix::resolve(path, resolved) || !resolved.directory_found || !resolved.exists) return false;
  struct stat info;
  if (stat(resolved.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  stamp.native_path = absolute(resolved.path);
  stamp.device = static_cast<std::uint64_t>(info.st_dev);
  stamp.inode = static_cast<std::uint64_t>(info.st_ino);
  stamp.size = static_cast<std::uint64_t>(info.st_size);
  stamp.modified_ns = nanoseconds(info.st_mtim);
  stamp.changed_ns = nanoseconds(info.st_ctim);
  stamp.settled = stamp.modified_ns < nanoseconds(now) - 2'000'000'000;
  return true;
}

Status PosixFileSystem::read_range(std::string_view path, std::uint64_t offset,
                                   std::uint64_t size, std::string& content) {
  content.clear();
  posix::Resolved resolved;
  if (Status converted = posix::resolve(path, resolved); !converted) return converted;
  if (!resolved.directory_found) return posix::missing_directory(resolved);
  posix::FileDescriptor fd(open(resolved.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat info;
  if (!fd.valid() || fstat(fd.get(), &info) != 0) return posix::failure("cannot read", resolved.path, errno);
  if (!S_ISREG(info.st_mode)) {
    return Status::Error("cannot read \"" + resolved.path + "\": not a regular file");
  }
  const auto file_size = static_cast<std::uint64_t>(info.st_size);
  if (offset >= file_size) return {};
  content.resize(static_cast<std::size_t>(std::min(size, file_size - offset)));
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t count = pread(fd.get(), content.data() + done, content.size() - done,
                                static_cast<off_t>(offset + done));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      content.clear();
      return posix::failure("cannot read", resolved.path, count < 0 ? errno : EIO);
    }
    done += static_cast<std::size_t>(count);
  }
  return {};
}

std::unique_ptr<CacheBytes> PosixFileSystem::read_cache(std::string_view name) {
  const std::string directory = cache_directory();
  if (directory.empty()) return nullptr;
  posix::FileDescriptor fd(open(posix::join(directory, name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  struct stat info;
  if (!fd.valid() || fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
    return nullptr;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
  if (data == MAP_FAILED) return nullptr;
  return std::make_unique<MappedBytes>(data, size);
}

Status PosixFileSystem::write_cache(std::string_view name, std::string_view data) {
  const std::string directory = cache_directory();
  if (directory.empty()) return Status::Error("no cache directory");
  const std::string parent = directory.substr(0, directory.rfind('/'));
  if (mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) {
    return posix::failure("cannot make", parent, errno);
  }
  if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
    return posix::failure("cannot make", directory, errno);
  }
  return write_native(posix::join(directory, name), data, {.sync = false, .regular_only = true});
}

}  // namespace tlumacz::host
