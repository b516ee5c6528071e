// The POSIX file system's operations for a store that processes share:
// appends through O_APPEND that know their file by its inode, and the lock:
// flock(2) and a record lock of the whole file on one descriptor of the lock
// file, waited for until a deadline.
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>

#include "host/posix/file_system.hpp"
#include "host/posix/native.hpp"

namespace tlumacz::host {

using posix::FileDescriptor;
using posix::failure;

namespace {

// Writes all of data through write_some; ok or the failure.
template <class WriteSome>
Status append_all(int fd, std::string_view data, const std::string& where, WriteSome write_some) {
  std::size_t written = 0;
  while (written < data.size()) {
    ssize_t count = write_some(fd, data.data() + written, data.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return failure("cannot append to", where, errno);
    if (count == 0) return failure("cannot append to", where, EIO);
    written += static_cast<std::size_t>(count);
  }
  return {};
}

// Opens the regular file for appending; O_NONBLOCK, so that a FIFO does not
// make the open wait, and O_NOFOLLOW, so that nothing outside is appended to.
Status open_for_append(const std::string& native_path, FileDescriptor& fd, struct stat& info) {
  fd.reset(open(native_path.c_str(), O_RDWR | O_APPEND | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return failure("cannot open", native_path, errno);
  if (fstat(fd.get(), &info) != 0) return failure("cannot append to", native_path, errno);
  if (!S_ISREG(info.st_mode)) {
    return Status::Error("cannot append to \"" + native_path + "\": not a regular file");
  }
  return {};
}

// Whether the file of fd ends with a line feed (true when it is empty).
Status ends_with_line_feed(int fd, std::uint64_t size, const std::string& where, bool& result) {
  result = true;
  if (size == 0) return {};
  char last = 0;
  if (pread(fd, &last, 1, static_cast<off_t>(size - 1)) != 1) {
    return failure("cannot read", where, errno);
  }
  result = last == '\n';
  return {};
}

std::uint64_t identity(const struct stat& info) {
  return static_cast<std::uint64_t>(info.st_ino) ^ (static_cast<std::uint64_t>(info.st_dev) << 40);
}

}  // namespace

class PosixFileSystem::Appender : public FileAppender {
 public:
  Appender(PosixFileSystem& fs, std::string native_path) : fs_(fs), path_(std::move(native_path)) {}

  Status open() { return open_for_append(path_, fd_, info_); }

  std::uint64_t file_id() const override { return identity(info_); }
  std::uint64_t opened_size() const override { return static_cast<std::uint64_t>(info_.st_size); }

  Status append(const AppendMaker& make, std::uint64_t* size_after) override {
    struct stat now;
    if (lstat(path_.c_str(), &now) != 0) return failure("cannot append to", path_, errno);
    if (now.st_ino != info_.st_ino || now.st_dev != info_.st_dev) {
      return Status::Error("cannot append to \"" + path_ + "\": the file was replaced");
    }
    const auto size = static_cast<std::uint64_t>(now.st_size);
    AppendPoint at{size, true, identity(now)};
    // The last byte is known when the file ends where this appender left it.
    if (known_end_ && size == end_) {
      at.at_line_start = end_is_line_feed_;
    } else if (Status read = ends_with_line_feed(fd_.get(), size, path_, at.at_line_start); !read) {
      return read;
    }
    const std::string data = make(at);
    known_end_ = false;
    if (Status written = append_all(fd_.get(), data, path_, [&](int fd, const char* bytes, std::size_t count) {
          return fs_.write_some(fd, bytes, count);
        });
        !written) {
      return written;
    }
    end_ = size + data.size();
    end_is_line_feed_ = data.empty() ? at.at_line_start : data.back() == '\n';
    known_end_ = true;
    if (size_after) *size_after = end_;
    return {};
  }

 private:
  PosixFileSystem& fs_;
  std::string path_;
  FileDescriptor fd_;
  struct stat info_ = {};
  bool known_end_ = false;
  std::uint64_t end_ = 0;
  bool end_is_line_feed_ = true;
};

Status PosixFileSystem::append_file(std::string_view path, const AppendMaker& make,
                                    std::uint64_t* size_after) {
  std::unique_ptr<FileAppender> appender;
  if (Status opened = open_appender(path, appender); !opened) return opened;
  return appender->append(make, size_after);
}

Status PosixFileSystem::open_appender(std::string_view path,
                                      std::unique_ptr<FileAppender>& appender) {
  appender.reset();
  posix::Resolved resolved;
  if (Status converted = posix::resolve(path, resolved); !converted) return converted;
  if (!resolved.directory_found) return posix::missing_directory(resolved);
  if (!resolved.exists) return failure("cannot open", resolved.path, ENOENT);
  auto opened = std::make_unique<Appender>(*this, resolved.path);
  if (Status status = opened->open(); !status) return status;
  appender = std::move(opened);
  return {};
}

namespace {

enum class Locked { yes, timed_out, failed };

Locked lock_exclusively(FileDescriptor& fd, const std::string& path, LockDeadline deadline);

// Counts the forks of this process, in the children: a child shares its
// parent's open lock files, and a lock taken on a shared one would not keep
// the two apart.
std::atomic<unsigned> forks{0};

unsigned fork_count() {
  static const bool counting =
      pthread_atfork(nullptr, nullptr, [] { forks.fetch_add(1, std::memory_order_relaxed); }) == 0;
  return counting ? forks.load(std::memory_order_relaxed) : ~0u;
}

// The whole file as a record lock has it: from its start to beyond any end.
// It is the range that Wine and Samba give the Windows build's LockFileEx of
// the whole lock file.
struct flock whole_file(short type) {
  struct flock range = {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = 0;
  range.l_len = 0;
  return range;
}

// A record lock of the whole file, through the open file description where
// the system has such locks (so that it excludes other descriptors of this
// process too, as flock does), else a process's record lock.
int record_lock(int fd, short type) {
  struct flock range = whole_file(type);
#if defined(F_OFD_SETLK)
  if (fcntl(fd, F_OFD_SETLK, &range) == 0) return 0;
  if (errno != EINVAL) return -1;
  range = whole_file(type);
#endif
  return fcntl(fd, F_SETLK, &range);
}

void release_locks(int fd) {
  (void)record_lock(fd, F_UNLCK);
  (void)flock(fd, LOCK_UN);
}

class PosixFileLock : public FileLock {
 public:
  PosixFileLock(int fd, std::string path) : fd_(fd), path_(std::move(path)), forks_(fork_count()) {}

  bool release() override {
    release_locks(fd_.get());
    return true;
  }
  bool take_again(LockDeadline deadline) override {
    // Opened before this process was forked (or forks cannot be counted):
    // the file is shared with another process, so it takes a lock of its own.
    const unsigned now = fork_count();
    if (now != forks_ || now == ~0u) return false;
    if (lock_exclusively(fd_, path_, deadline) != Locked::yes) return false;
    // A lock file deleted or renamed over is one that others no longer lock.
    struct stat info;
    if (fstat(fd_.get(), &info) == 0 && info.st_nlink > 0) return true;
    release();
    return false;
  }

 private:
  FileDescriptor fd_;  // closing it releases the lock
  std::string path_;
  unsigned forks_;
};

bool is_conflict(int error) { return error == EAGAIN || error == EACCES || error == EWOULDBLOCK || error == EINTR; }

// One try, without waiting: flock(2), which earlier versions of this program
// take, and on the same descriptor a write lock of the whole file as a
// record lock, which the Windows build's LockFileEx under Wine and through
// Samba (both map it to a POSIX record lock) conflicts with. Both on one
// descriptor, since on NFS flock is itself a whole-file record lock of the
// open file, which then does not conflict with the other. A write lock needs
// a descriptor open for writing: where the lock file could be opened for
// reading only, flock alone is taken. Where the file system has no flock,
// the record lock alone.
Locked try_lock(FileDescriptor& fd, const std::string& path) {
  bool flocked = flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
  if (!flocked) {
    if (errno == EWOULDBLOCK || errno == EINTR) return Locked::timed_out;
    if (errno != EOPNOTSUPP && errno != ENOLCK && errno != EINVAL) return Locked::failed;
  }
  if (record_lock(fd.get(), F_WRLCK) == 0) return Locked::yes;
  const int error = errno;
  if (is_conflict(error)) {
    if (flocked) (void)flock(fd.get(), LOCK_UN);
    return Locked::timed_out;
  }
  if (error == EBADF && flocked) return Locked::yes;
  if (flocked) (void)flock(fd.get(), LOCK_UN);
  if (error != EBADF) return Locked::failed;
  FileDescriptor writable(open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!writable.valid()) return Locked::failed;
  fd.reset(writable.get());
  writable.release();
  if (record_lock(fd.get(), F_WRLCK) == 0) return Locked::yes;
  return is_conflict(errno) ? Locked::timed_out : Locked::failed;
}

// Tries again and again, with short sleeps, until the deadline. (A blocking
// wait could not be ended without a signal, which a library may not take.)
Locked lock_exclusively(FileDescriptor& fd, const std::string& path, LockDeadline deadline) {
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    const Locked locked = try_lock(fd, path);
    if (locked != Locked::timed_out) return locked;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return Locked::timed_out;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(10));
  }
}

// Opens the lock file for reading and writing where this user may (a record
// write lock needs it), else for reading, never through a link; makes it when it is
// missing, with its directory's group and read and write permissions.
Status open_lock_file(const posix::Resolved& resolved, FileDescriptor& fd) {
  const std::string& path = resolved.path;
  constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  constexpr int kWritable = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  for (int attempt = 0; attempt < 3 && !fd.valid(); ++attempt) {
    fd.reset(open(path.c_str(), kWritable));
    if (fd.valid()) break;
    if (errno != ENOENT) fd.reset(open(path.c_str(), kFlags));
    if (fd.valid() || errno != ENOENT) break;
    struct stat folder;
    if (stat(posix::openable(resolved.parent), &folder) != 0) {
      return failure("cannot open the lock file", path, errno);
    }
    const mode_t mode = (folder.st_mode & 0666) | 0400;
    fd.reset(open(path.c_str(), kWritable | O_CREAT | O_EXCL, mode));
    if (fd.valid()) {
      // The creator's umask must not keep the rest of the group out.
      (void)!fchown(fd.get(), static_cast<uid_t>(-1), folder.st_gid);
      (void)fchmod(fd.get(), mode);
    } else if (errno != EEXIST) {
      break;
    }
  }
  struct stat info;
  if (!fd.valid()) {
    const int error = errno;
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
      return Status::Error("cannot lock \"" + path + "\": the lock file is a symbolic link, which is not followed");
    }
    return failure("cannot open the lock file", path, error);
  }
  if (fstat(fd.get(), &info) != 0) return failure("cannot lock", path, errno);
  if (!S_ISREG(info.st_mode)) {
    return Status::Error("cannot lock \"" + path + "\": the lock file is not a regular file");
  }
  return {};
}

}  // namespace

Status PosixFileSystem::lock_file(std::string_view path, std::unique_ptr<FileLock>& lock,
                                  LockDeadline deadline) {
  lock.reset();
  posix::Resolved resolved;
  if (Status converted = posix::resolve(path, resolved); !converted) return converted;
  if (!resolved.directory_found) return posix::missing_directory(resolved);
  FileDescriptor fd;
  if (Status opened = open_lock_file(resolved, fd); !opened) return opened;
  const Locked locked = lock_exclusively(fd, resolved.path, deadline);
  if (locked == Locked::timed_out) {
    return Status::Error("cannot lock \"" + resolved.path + "\": another program holds it");
  }
  if (locked == Locked::failed) return failure("cannot lock", resolved.path, errno);
  const int held = fd.get();
  fd.release();
  lock = std::make_unique<PosixFileLock>(held, resolved.path);
  return {};
}

}  // namespace tlumacz::host
