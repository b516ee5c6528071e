// What the POSIX files of the host layer share: host paths resolved to native
// ones without regard to case, the causes of failures, and open file
// descriptors. Internal to the host layer.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/file_system.hpp"
#include "host/status.hpp"

namespace tlumacz::host::posix {

// `what "native_path": the platform's text for error`.
Status failure(std::string_view what, const std::string& native_path, int error);
// directory and name joined with "/" ("" stands for the working directory).
std::string join(const std::string& directory, std::string_view name);
// The path to open for a native directory: "." for the empty one, which
// stands for the working directory.
const char* openable(const std::string& directory);

// How coarse the times of the file system that holds path (whose stat is
// info) may be, in nanoseconds (see FileStamp::granularity_ns); none when it
// keeps no status-change time (FAT, exFAT).
std::optional<std::int64_t> time_granularity_ns(const std::string& path, const struct stat& info);

// What the native path names, symbolic links followed; false when nothing.
bool is_regular_file(const std::string& native_path);
bool is_directory(const std::string& native_path);

using DirectoryStream = std::unique_ptr<DIR, int (*)(DIR*)>;

// Null when the directory cannot be opened.
DirectoryStream open_directory(const std::string& directory);
// True for the entries "." and "..".
bool is_dot_entry(std::string_view name);

// Where a host path leads on this machine.
struct Resolved {
  // False when a directory on the way is missing; missing_directory names it.
  bool directory_found = true;
  std::string missing_directory;
  // The native directory of the last component ("" for the working one).
  std::string parent;
  // The native path: existing names as they are on disk, a missing last
  // component as given.
  std::string path;
  // True when the last component exists.
  bool exists = true;
  // True when every name that exists was found as written, none by a search
  // without regard to case.
  bool exact = true;
  // When something on the way is missing: the native directory that was
  // searched for it last.
  std::string searched;
};

// Fails only when a component cannot be converted to a native name.
Status resolve(std::string_view host_path, Resolved& resolved);
// The failure for a directory on the way that is missing.
Status missing_directory(const Resolved& resolved);

// Reads size bytes at offset of the file open at fd into out, going on
// after interrupted or short reads: 0, or the error (EIO where the file
// ends first), with out empty.
int read_at(int fd, std::uint64_t offset, std::size_t size, std::string& out);
// The regular file open at fd (which it takes) of size bytes, read with
// pread: a file that replaces it at its path later is not read, and one cut
// makes a read fail.
std::unique_ptr<FileParts> file_parts(int fd, std::uint64_t size);

// An open file descriptor, closed when it goes.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Gives the descriptor up without closing it.
  void release() { fd_ = -1; }
  void reset(int fd) {
    close();
    fd_ = fd;
  }
  // False, with errno set, when closing reports an error.
  bool close() {
    if (fd_ < 0) return true;
    int result = ::close(fd_);
    fd_ = -1;
    return result == 0;
  }

 private:
  int fd_;
};

}  // namespace tlumacz::host::posix
