// The POSIX file system's stamps of files and its reads of parts of a file.
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "host/posix/file_system.hpp"
#include "host/posix/native.hpp"

namespace tlumacz::host {
namespace {

std::int64_t nanoseconds(const struct timespec& time) {
  // 1 s and 500 ns become 1'000'000'500; 64 bits hold such times until the year 2262.
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// Joins a relative path to the current directory, so that the result still names the file after a
// change of directory. When getcwd fails, as for a directory too long for the buffer, the path
// comes back relative.
std::string absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char buffer[4096];
  if (!getcwd(buffer, sizeof buffer)) return path;
  return posix::join(buffer, path);
}

}  // namespace

// Whatever cannot be opened here as a regular file goes to the base class's open_parts with the
// same arguments, so a failure here is not reported from this function.
std::unique_ptr<FileParts> PosixFileSystem::open_parts(std::string_view path, std::uint64_t size) {
  posix::Resolved resolved;
  if (!posix::resolve(path, resolved) || !resolved.directory_found || !resolved.exists) {
    return FileSystem::open_parts(path, size);
  }
  posix::FileDescriptor fd(open(resolved.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat info;
  if (!fd.valid() || fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return FileSystem::open_parts(path, size);
  // fd gives up the descriptor before file_parts gets its number; otherwise fd's destructor would
  // close it while the parts are still being read.
  const int kept = fd.get();
  fd.release();
  return posix::file_parts(kept, size);
}

bool PosixFileSystem::stamp_file(std::string_view path, FileStamp& stamp) {
  posix::Resolved resolved;
  if (!posix::resolve(path, resolved) || !resolved.directory_found || !resolved.exists) return false;
  // The clock is read before the times, so that any change made after them
  // is later than now less the margin (see FileStamp::settled).
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  struct stat info;
  // stat follows a symbolic link, so the device, inode, size and times are those of its target. On
  // false, stamp is left as the caller passed it.
  if (stat(resolved.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  stamp.native_path = absolute(resolved.path);
  stamp.device = static_cast<std::uint64_t>(info.st_dev);
  stamp.inode = static_cast<std::uint64_t>(info.st_ino);
  stamp.size = static_cast<std::uint64_t>(info.st_size);
  stamp.modified_ns = nanoseconds(info.st_mtim);
  stamp.changed_ns = nanoseconds(info.st_ctim);
  const std::optional<std::int64_t> granularity = posix::time_granularity_ns(resolved.path, info);
  // With no known granularity the coarsest is stored, and the stamp is never settled.
  stamp.granularity_ns = granularity.value_or(kCoarsestGranularity);
  // is_settled is given the stamp itself, so the fields above are filled before this call.
  stamp.settled = granularity && is_settled(stamp, nanoseconds(now));
  return true;
}

Status PosixFileSystem::read_range(std::string_view path, std::uint64_t offset,
                                   std::uint64_t size, std::string& content) {
  content.clear();
  posix::Resolved resolved;
  if (Status converted = posix::resolve(path, resolved); !converted) return converted;
  if (!resolved.directory_found) return posix::missing_directory(resolved);
  // resolved.exists is not tested: for a missing file open fails, and its errno becomes the error.
  posix::FileDescriptor fd(open(resolved.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat info;
  if (!fd.valid() || fstat(fd.get(), &info) != 0) return posix::failure("cannot read", resolved.path, errno);
  if (!S_ISREG(info.st_mode)) {
    return Status::Error("cannot read \"" + resolved.path + "\": not a regular file");
  }
  const auto file_size = static_cast<std::uint64_t>(info.st_size);
  // An offset at or past the end is no error: content stays empty. It also keeps the subtraction
  // below from wrapping.
  if (offset >= file_size) return {};
  // In a file of 10 bytes, offset 8 and size 5 give min(5, 2) = 2 bytes.
  const auto part = static_cast<std::size_t>(std::min(size, file_size - offset));
  const int error = posix::read_at(fd.get(), offset, part, content);
  if (error != 0) return posix::failure("cannot read", resolved.path, error);
  return {};
}

}  // namespace tlumacz::host
