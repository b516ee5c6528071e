// The POSIX file system's operations for a store that processes share:
// appends through O_APPEND that know their file by its inode, and the
// flock(2) lock (fcntl(2) record locks where there is no flock).
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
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
// make the open wait.
Status open_for_append(const std::string& native_path, FileDescriptor& fd, struct stat& info) {
  fd.reset(open(native_path.c_str(), O_RDWR | O_APPEND | O_NONBLOCK | O_CLOEXEC));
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
    if (stat(path_.c_str(), &now) != 0) return failure("cannot append to", path_, errno);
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

bool lock_exclusively(int fd);

// Counts the forks of this process, in the children: a child shares its
// parent's open lock files, and a lock taken on a shared one would not keep
// the two apart.
std::atomic<unsigned> forks{0};

unsigned fork_count() {
  static const bool counting =
      pthread_atfork(nullptr, nullptr, [] { forks.fetch_add(1, std::memory_order_relaxed); }) == 0;
  return counting ? forks.load(std::memory_order_relaxed) : ~0u;
}

class PosixFileLock : public FileLock {
 public:
  explicit PosixFileLock(int fd) : fd_(fd), forks_(fork_count()) {}

  bool release() override {
    if (flock(fd_.get(), LOCK_UN) == 0) return true;
    struct flock whole = {};
    whole.l_type = F_UNLCK;
    whole.l_whence = SEEK_SET;
    return fcntl(fd_.get(), F_SETLK, &whole) == 0;
  }
  bool take_again() override {
    // Opened before this process was forked (or forks cannot be counted):
    // the file is shared with another process, so it takes a lock of its own.
    const unsigned now = fork_count();
    if (now != forks_ || now == ~0u) return false;
    if (!lock_exclusively(fd_.get())) return false;
    // A lock file deleted or renamed over is one that others no longer lock.
    struct stat info;
    if (fstat(fd_.get(), &info) == 0 && info.st_nlink > 0) return true;
    release();
    return false;
  }

 private:
  FileDescriptor fd_;  // closing it releases the lock
  unsigned forks_;
};

// Waits for the lock: flock(2), or a record lock of the whole file where the
// file system has no flock.
bool lock_exclusively(int fd) {
  for (;;) {
    if (flock(fd, LOCK_EX) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EOPNOTSUPP && errno != ENOLCK && errno != EINVAL) return false;
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    while (fcntl(fd, F_SETLKW, &whole) != 0) {
      if (errno != EINTR) return false;
    }
    return true;
  }
}

}  // namespace

Status PosixFileSystem::lock_file(std::string_view path, std::unique_ptr<FileLock>& lock) {
  lock.reset();
  posix::Resolved resolved;
  if (Status converted = posix::resolve(path, resolved); !converted) return converted;
  if (!resolved.directory_found) return posix::missing_directory(resolved);
  FileDescriptor fd(open(resolved.path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
  if (!fd.valid()) return failure("cannot open the lock file", resolved.path, errno);
  struct stat info;
  if (fstat(fd.get(), &info) != 0) return failure("cannot lock", resolved.path, errno);
  if (!S_ISREG(info.st_mode)) {
    return Status::Error("cannot lock \"" + resolved.path + "\": not a regular file");
  }
  if (!lock_exclusively(fd.get())) return failure("cannot lock", resolved.path, errno);
  const int held = fd.get();
  fd.release();
  lock = std::make_unique<PosixFileLock>(held);
  return {};
}

}  // namespace tlumacz::host
