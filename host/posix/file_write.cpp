// The replacing write's steps on POSIX (composed in host/replacing_write.cpp):
// the data goes to a temporary file in the target's directory, unnamed where
// the file system allows it, which is then renamed over the file; the stale
// temporary files of killed processes are swept once per directory; and the
// system calls that tests replace.
#include "host/posix/file_system.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <mutex>
#include <set>
#include <utility>

#include "host/posix/native.hpp"
#include "host/replacing_write.hpp"

namespace tlumacz::host {

using posix::FileDescriptor;
using posix::failure;
using posix::join;
using posix::openable;

namespace {

// This machine's name as it may stand in a file name.
const std::string& machine_name() {
  static const std::string name = [] {
    char buffer[256] = {};
    std::string result;
    if (gethostname(buffer, sizeof buffer - 1) == 0) result = buffer;
    for (char& c : result) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_') c = '_';
    }
    return result.empty() ? std::string("host") : result;
  }();
  return name;
}

std::string temporary_name() {
  static std::atomic<unsigned> counter{0};
  return std::string(kTemporaryPrefix) + machine_name() + "-" + std::to_string(getpid()) + "-" +
         std::to_string(counter++) + ".tmp";
}

bool process_is_gone(long pid) {
  return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// A temporary file of write_file that its process left behind: made on this
// machine by a process that is gone, with a name of the form that
// temporary_name() makes and nothing else.
bool is_stale_temporary(std::string_view name) {
  if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(".tmp")) return false;
  std::string_view rest = name.substr(kTemporaryPrefix.size());
  rest.remove_suffix(4);
  const std::size_t counter_dash = rest.rfind('-');
  if (counter_dash == std::string_view::npos || counter_dash == 0) return false;
  const std::string_view counter = rest.substr(counter_dash + 1);
  const std::size_t pid_dash = rest.rfind('-', counter_dash - 1);
  if (pid_dash == std::string_view::npos || rest.substr(0, pid_dash) != machine_name()) return false;
  const std::string pid_text(rest.substr(pid_dash + 1, counter_dash - pid_dash - 1));
  auto all_digits = [](std::string_view text) {
    return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  return all_digits(pid_text) && all_digits(counter) && process_is_gone(std::stol(pid_text));
}

// Removes the stale temporary files of a directory where this process makes
// its own, once per process.
void sweep_stale_temporaries(const std::string& directory) {
  static std::mutex mutex;
  static std::set<std::string> swept;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!swept.insert(directory).second) return;
  }
  posix::DirectoryStream stream = posix::open_directory(directory);
  if (!stream) return;
  std::vector<std::string> stale;
  while (const dirent* entry = readdir(stream.get())) {
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    if (is_stale_temporary(entry->d_name)) stale.emplace_back(entry->d_name);
  }
  for (const std::string& name : stale) unlink(join(directory, name).c_str());
}

Status create_named_temporary(const std::string& directory, std::string& temporary_path,
                              FileDescriptor& temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = join(directory, temporary_name());
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      temporary_path = std::move(path);
      temporary.reset(fd);
      return {};
    }
    if (errno != EEXIST) return failure("cannot create a temporary file in", openable(directory), errno);
  }
  return failure("cannot create a temporary file in", openable(directory), EEXIST);
}

// Gives an unnamed temporary file a name in directory; false (with errno)
// when it cannot have one.
bool link_unnamed(const std::string& directory, int fd, std::string& temporary_path) {
  const std::string proc_path = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = join(directory, temporary_name());
    if (linkat(AT_FDCWD, proc_path.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporary_path = std::move(path);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// Where a write of native_path lands: symbolic links followed to their
// target, which need not exist.
Status follow_links(std::string path, std::string& target) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      target = std::move(path);
      return {};
    }
    std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    ssize_t size = readlink(path.c_str(), link.data(), link.size());
    if (size < 0) return failure("cannot follow the link", path, errno);
    if (static_cast<std::size_t>(size) >= link.size()) return failure("cannot follow the link", path, ENAMETOOLONG);
    link.resize(static_cast<std::size_t>(size));
    if (link.empty() || link.front() != '/') {
      std::size_t slash = path.rfind('/');
      link = slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
    }
    path = std::move(link);
  }
  return failure("cannot follow the link", path, ELOOP);
}

std::string directory_of(const std::string& native_path) {
  std::size_t slash = native_path.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : native_path.substr(0, slash);
}

// The replaced file keeps its permissions (and, in a shared folder, its
// group, where this user may give it).
void copy_permissions(const std::string& from_path, int to_fd, bool shared_folder) {
  struct stat info;
  if (stat(from_path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    if (shared_folder) (void)!fchown(to_fd, static_cast<uid_t>(-1), info.st_gid);
    fchmod(to_fd, info.st_mode & 07777);
  }
}

// A new file of a shared folder gets the folder's group and its read and
// write permissions, so that the creator's umask does not keep the rest of
// the group out.
void give_folder_permissions(const std::string& folder, int fd) {
  struct stat info;
  if (stat(openable(folder), &info) != 0) return;
  (void)!fchown(fd, static_cast<uid_t>(-1), info.st_gid);
  (void)fchmod(fd, (info.st_mode & 0666) | 0600);
}

// The permissions of the temporary file that becomes target.
void set_permissions(const std::string& target, bool exists, const std::string& folder, int fd,
                     bool shared_folder) {
  if (exists) {
    copy_permissions(target, fd, shared_folder);
  } else if (shared_folder) {
    give_folder_permissions(folder, fd);
  }
}

}  // namespace

Status PosixFileSystem::write_file(std::string_view path, std::string_view data,
                                   WriteOptions options) {
  posix::Resolved resolved;
  if (Status converted = posix::resolve(path, resolved); !converted) return converted;
  if (!resolved.directory_found) return posix::missing_directory(resolved);
  return write_native(resolved.path, data, options);
}

Status PosixFileSystem::write_native(const std::string& native_path, std::string_view data,
                                     WriteOptions options) {
  std::string target;
  if (options.follow_links) {
    if (Status followed = follow_links(native_path, target); !followed) return followed;
  } else {
    struct stat link;
    if (lstat(native_path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      return Status::Error("cannot write \"" + native_path + "\": a symbolic link, which is not followed");
    }
    target = native_path;
  }

  struct stat info;
  const bool exists = stat(target.c_str(), &info) == 0;
  if (exists && !S_ISREG(info.st_mode)) {
    if (S_ISDIR(info.st_mode)) return failure("cannot write", target, EISDIR);
    if (options.regular_only || !(S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) || S_ISFIFO(info.st_mode))) {
      return Status::Error("cannot write \"" + target + "\": not a regular file");
    }
    // A device, a FIFO or a terminal is written, never replaced.
    return write_device(target, data);
  }

  // Only where the file itself lies: the folder of a link's target is not
  // this program's to clean.
  const bool sweep = target == native_path;
  auto steps = std::make_unique<ReplacingSteps>(*this, std::move(target), exists, sweep, options.shared_folder);
  return replace_file(std::move(steps), data, {.sync = options.sync, .unnamed = use_unnamed_temporary()});
}

PosixFileSystem::ReplacingSteps::ReplacingSteps(PosixFileSystem& fs, std::string target, bool exists,
                                                bool sweep, bool shared_folder)
    : fs_(fs),
      target_(std::move(target)),
      parent_(directory_of(target_)),
      exists_(exists),
      sweep_(sweep),
      shared_folder_(shared_folder) {}

PosixFileSystem::ReplacingSteps::~ReplacingSteps() { remove_temporary(); }

Status PosixFileSystem::ReplacingSteps::create_temporary(bool unnamed) {
  if (sweep_) sweep_stale_temporaries(parent_);
  const int fd = unnamed ? open(openable(parent_), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666) : -1;
  if (fd >= 0) {
    fd_.reset(fd);
  } else if (Status created = create_named_temporary(parent_, path_, fd_); !created) {
    return created;
  }
  set_permissions(target_, exists_, parent_, fd_.get(), shared_folder_);
  return {};
}

Status PosixFileSystem::ReplacingSteps::write(std::string_view data) {
  std::size_t written = 0;
  while (written < data.size()) {
    ssize_t count = fs_.write_some(fd_.get(), data.data() + written, data.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return failure("cannot write", where(), errno);
    if (count == 0) return failure("cannot write", where(), EIO);
    written += static_cast<std::size_t>(count);
  }
  return {};
}

Status PosixFileSystem::ReplacingSteps::flush() {
  if (!fs_.sync_file(fd_.get())) return failure("cannot sync", where(), errno);
  return {};
}

bool PosixFileSystem::ReplacingSteps::name_temporary() {
  // No /proc to link through: the write starts again with a named file.
  return !path_.empty() || link_unnamed(parent_, fd_.get(), path_);
}

Status PosixFileSystem::ReplacingSteps::close_temporary() {
  if (!fd_.close()) return failure("cannot write", path_, errno);
  return {};
}

Status PosixFileSystem::ReplacingSteps::rename_over() {
  if (!fs_.rename_file(path_, target_)) return failure("cannot replace", target_, errno);
  renamed_ = true;
  return {};
}

// The rename reaches the disk only with its directory.
Status PosixFileSystem::ReplacingSteps::sync_after_rename() {
  FileDescriptor directory(open(openable(parent_), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory.valid() || !fs_.sync_file(directory.get())) {
    return failure("replaced the file but cannot sync its directory", openable(parent_), errno);
  }
  return {};
}

void PosixFileSystem::ReplacingSteps::remove_temporary() {
  fd_.close();
  if (!renamed_ && !path_.empty()) unlink(path_.c_str());
  path_.clear();
}

Status PosixFileSystem::write_device(const std::string& device, std::string_view data) {
  FileDescriptor fd(open(device.c_str(), O_WRONLY | O_CLOEXEC));
  if (!fd.valid()) return failure("cannot open", device, errno);
  std::size_t written = 0;
  while (written < data.size()) {
    ssize_t count = write_some(fd.get(), data.data() + written, data.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return failure("cannot write", device, count < 0 ? errno : EIO);
    written += static_cast<std::size_t>(count);
  }
  if (!fd.close()) return failure("cannot write", device, errno);
  return {};
}

ssize_t PosixFileSystem::write_some(int fd, const char* data, std::size_t size) {
  return ::write(fd, data, size);
}

bool PosixFileSystem::sync_file(int fd) { return ::fsync(fd) == 0; }

bool PosixFileSystem::rename_file(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

Status write_native_file(const std::string& native_path, std::string_view data,
                         WriteOptions options) {
  return PosixFileSystem().write_native(native_path, data, options);
}

}  // namespace tlumacz::host
