// The host's file system on POSIX: host paths resolved to native ones without
// regard to case, and replacing writes through a temporary file.
#include "host/posix_file_system.hpp"

#include <dirent.h>
#include <pthread.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "host/charset.hpp"

namespace tlumacz::host {
namespace {

Status failure(std::string_view what, const std::string& native_path, int error) {
  return Status::Error(std::string(what) + " \"" + native_path +
                       "\": " + std::generic_category().message(error));
}

bool is_separator(char ch) { return ch == '\\' || ch == '/'; }

std::string join(const std::string& directory, std::string_view name) {
  std::string path;
  path.reserve(directory.size() + 1 + name.size());
  path.append(directory);
  if (!path.empty() && path != "/") path.push_back('/');
  path.append(name);
  return path;
}

// The empty native path stands for the working directory.
const char* openable(const std::string& directory) {
  return directory.empty() ? "." : directory.c_str();
}

// A host path split into native (UTF-8) components, with "." and ".." applied.
struct SplitPath {
  bool absolute = false;
  std::vector<std::string> components;
};

Status add_component(std::string_view host_name, SplitPath& split) {
  if (host_name.empty() || host_name == ".") return {};
  if (host_name == "..") {
    if (!split.components.empty() && split.components.back() != "..") {
      split.components.pop_back();
    } else if (!split.absolute) {
      split.components.emplace_back("..");
    }
    return {};
  }
  if (host_name.find('\0') != std::string_view::npos) {
    return Status::Error("a file name holds a NUL character");
  }
  std::string native;
  if (Status converted = to_utf8(host_name, native); !converted) return converted;
  split.components.push_back(std::move(native));
  return {};
}

Status split_host_path(std::string_view path, SplitPath& split) {
  split.absolute = !path.empty() && is_separator(path.front());
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !is_separator(path[end])) ++end;
    if (Status added = add_component(path.substr(start, end - start), split); !added) return added;
    start = end + 1;
  }
  return {};
}

bool name_exists(const std::string& native_path) {
  struct stat info;
  return lstat(native_path.c_str(), &info) == 0;
}

bool is_regular_file(const std::string& native_path) {
  struct stat info;
  return stat(native_path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool is_directory(const std::string& native_path) {
  struct stat info;
  return stat(native_path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

using DirectoryStream = std::unique_ptr<DIR, int (*)(DIR*)>;

DirectoryStream open_directory(const std::string& directory) {
  return DirectoryStream(opendir(openable(directory)), closedir);
}

bool is_dot_entry(std::string_view name) { return name == "." || name == ".."; }

// The name in directory that equals name under case folding; the first in
// byte order when several do, so that the choice does not depend on the
// order of the directory.
std::optional<std::string> find_without_case(const std::string& directory, std::string_view name,
                                             bool* directory_opened = nullptr) {
  DirectoryStream stream = open_directory(directory);
  if (directory_opened) *directory_opened = stream != nullptr;
  if (!stream) return std::nullopt;
  std::string folded = fold_case_utf8(name);
  std::optional<std::string> found;
  while (const dirent* entry = readdir(stream.get())) {
    std::string_view entry_name = entry->d_name;
    if (is_dot_entry(entry_name) || fold_case_utf8(entry_name) != folded) continue;
    if (!found || entry_name < *found) found = std::string(entry_name);
  }
  return found;
}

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

std::string join_all(const SplitPath& split, std::size_t count) {
  std::string path = split.absolute ? "/" : "";
  for (std::size_t i = 0; i < count; ++i) path = join(path, split.components[i]);
  return path;
}

// The common cases at the cost of a stat or two: the path exists as written,
// or its directory does and only the last name needs a search.
bool resolve_quickly(const SplitPath& split, Resolved& resolved) {
  const std::size_t n = split.components.size();
  if (n == 0) return false;
  std::string parent = join_all(split, n - 1);
  std::string path = join(parent, split.components.back());
  if (!name_exists(path)) {
    bool searched = false;
    std::optional<std::string> found = find_without_case(parent, split.components.back(), &searched);
    if (!searched) return false;
    if (found) {
      path = join(parent, *found);
      resolved.exact = false;
    } else {
      resolved.exists = false;
      resolved.searched = parent;
    }
  }
  resolved.parent = std::move(parent);
  resolved.path = std::move(path);
  return true;
}

// Fails only when a component cannot be converted to a native name.
Status resolve(std::string_view host_path, Resolved& resolved) {
  SplitPath split;
  if (Status converted = split_host_path(host_path, split); !converted) return converted;
  if (resolve_quickly(split, resolved)) return {};
  std::string current = split.absolute ? "/" : "";
  resolved.parent = current;
  for (std::size_t i = 0; i < split.components.size(); ++i) {
    const std::string& name = split.components[i];
    bool last = i + 1 == split.components.size();
    std::string candidate = join(current, name);
    if (!name_exists(candidate)) {
      if (std::optional<std::string> found = find_without_case(current, name)) {
        candidate = join(current, *found);
        resolved.exact = false;
      } else if (last) {
        resolved.exists = false;
        resolved.searched = current;
      } else {
        resolved.directory_found = false;
        resolved.missing_directory = candidate;
        resolved.searched = current;
        return {};
      }
    }
    if (last) resolved.parent = current;
    current = std::move(candidate);
  }
  resolved.path = current.empty() ? "." : current;
  return {};
}

Status missing_directory(const Resolved& resolved) {
  return failure("cannot open directory", resolved.missing_directory, ENOENT);
}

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

// The temporary file of a replacing write: unnamed (path empty) until it is
// linked into the directory; removed when it goes, unless it has become the
// file.
struct TemporaryFile {
  std::string path;
  FileDescriptor fd;
  bool renamed = false;

  ~TemporaryFile() {
    fd.close();
    if (!renamed && !path.empty()) unlink(path.c_str());
  }
};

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
// machine by a process that is gone. Names without a machine come from older
// versions; they go once the process is gone and an hour has passed.
bool is_stale_temporary(const std::string& directory, std::string_view name) {
  if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(".tmp")) return false;
  std::string_view rest = name.substr(kTemporaryPrefix.size());
  rest.remove_suffix(4);
  const std::size_t counter_dash = rest.rfind('-');
  if (counter_dash == std::string_view::npos) return false;
  const std::size_t pid_dash = rest.rfind('-', counter_dash == 0 ? 0 : counter_dash - 1);
  const std::size_t pid_start = pid_dash == std::string_view::npos ? 0 : pid_dash + 1;
  const std::string pid_text(rest.substr(pid_start, counter_dash - pid_start));
  if (pid_text.empty() || pid_text.find_first_not_of("0123456789") != std::string::npos ||
      pid_text.size() > 9) {
    return false;
  }
  if (!process_is_gone(std::stol(pid_text))) return false;
  if (pid_dash != std::string_view::npos) return rest.substr(0, pid_dash) == machine_name();
  struct stat info;
  return lstat(join(directory, name).c_str(), &info) == 0 && time(nullptr) - info.st_mtime > 3600;
}

// Removes the stale temporary files of a directory, once per process.
void sweep_stale_temporaries(const std::string& directory) {
  static std::mutex mutex;
  static std::set<std::string> swept;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!swept.insert(directory).second) return;
  }
  DirectoryStream stream = open_directory(directory);
  if (!stream) return;
  std::vector<std::string> stale;
  while (const dirent* entry = readdir(stream.get())) {
    if (is_stale_temporary(directory, entry->d_name)) stale.emplace_back(entry->d_name);
  }
  for (const std::string& name : stale) unlink(join(directory, name).c_str());
}

Status create_named_temporary(const std::string& directory, TemporaryFile& temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = join(directory, temporary_name());
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      temporary.path = std::move(path);
      temporary.fd.reset(fd);
      return {};
    }
    if (errno != EEXIST) return failure("cannot create a temporary file in", openable(directory), errno);
  }
  return failure("cannot create a temporary file in", openable(directory), EEXIST);
}

// Gives an unnamed temporary file a name in directory; false (with errno)
// when it cannot have one.
bool link_unnamed(const std::string& directory, TemporaryFile& temporary) {
  const std::string proc_path = "/proc/self/fd/" + std::to_string(temporary.fd.get());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = join(directory, temporary_name());
    if (linkat(AT_FDCWD, proc_path.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporary.path = std::move(path);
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

// The replaced file keeps its permissions.
void copy_permissions(const std::string& from_path, int to_fd) {
  struct stat info;
  if (stat(from_path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    fchmod(to_fd, info.st_mode & 07777);
  }
}

Status read_all(int fd, const std::string& native_path, std::string& content) {
  char buffer[64 * 1024];
  for (;;) {
    ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return failure("cannot read", native_path, errno);
    if (count == 0) return {};
    content.append(buffer, static_cast<std::size_t>(count));
  }
}

}  // namespace

Status PosixFileSystem::create_directory(std::string_view path) {
  Resolved resolved;
  if (Status converted = resolve(path, resolved); !converted) return converted;
  if (!resolved.directory_found) return missing_directory(resolved);
  if (resolved.exists) {
    if (is_directory(resolved.path)) return {};
    return failure("cannot create directory", resolved.path, EEXIST);
  }
  if (mkdir(resolved.path.c_str(), 0777) == 0) return {};
  int error = errno;
  if (error == EEXIST && is_directory(resolved.path)) return {};  // made meanwhile
  return failure("cannot create directory", resolved.path, error);
}

bool PosixFileSystem::file_exists(std::string_view path) {
  Resolved resolved;
  if (!resolve(path, resolved) || !resolved.directory_found || !resolved.exists) return false;
  return is_regular_file(resolved.path);
}

bool PosixFileSystem::path_exists(std::string_view path) {
  Resolved resolved;
  return resolve(path, resolved) && resolved.directory_found && resolved.exists;
}

std::vector<std::string> PosixFileSystem::list_files(std::string_view path_mask) {
  std::size_t separator = path_mask.find_last_of("\\/");
  std::string_view directory_part =
      separator == std::string_view::npos ? std::string_view() : path_mask.substr(0, separator + 1);
  std::string_view mask = path_mask.substr(directory_part.size());

  Resolved directory;
  if (!resolve(directory_part, directory) || !directory.directory_found || !directory.exists) {
    return {};
  }
  DirectoryStream stream = open_directory(directory.path);
  if (!stream) return {};

  std::vector<std::pair<std::string, std::string>> found;  // native name, host name
  while (const dirent* entry = readdir(stream.get())) {
    std::string_view native = entry->d_name;
    std::string host_name;
    if (is_dot_entry(native) || !from_utf8(native, host_name)) continue;
    if (!mask_matches(mask, host_name)) continue;
    bool regular = entry->d_type == DT_REG;
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      regular = is_regular_file(join(directory.path, native));
    }
    if (regular) found.emplace_back(native, std::move(host_name));
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  names.reserve(found.size());
  for (auto& [native, host_name] : found) names.push_back(std::move(host_name));
  return names;
}

namespace {

std::int64_t nanoseconds(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// A directory whose entries changed this recently may get another entry
// within the same tick of the file system's clock without its modification
// time changing, so that time does not show that nothing appeared in it. (A
// directory put in its place has another inode number.)
bool changed_lately(const struct stat& info) {
  struct timespec now;
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return true;
  return nanoseconds(info.st_mtim) >= nanoseconds(now) - 2'000'000'000;
}

bool same_directory_state(const struct stat& info, const Absence& absence) {
  return static_cast<std::uint64_t>(info.st_dev) == absence.stamp[0] &&
         static_cast<std::uint64_t>(info.st_ino) == absence.stamp[1] &&
         static_cast<std::uint64_t>(nanoseconds(info.st_mtim)) == absence.stamp[2] &&
         static_cast<std::uint64_t>(nanoseconds(info.st_ctim)) == absence.stamp[3];
}

}  // namespace

// A file can appear at a path only by a change to the directory where the
// search for it ended: a new entry there, or that directory replaced. So
// the absence is noted with that directory's identity and times, taken
// before a second search, so that a file made in between is found.
bool PosixFileSystem::probe_file(std::string_view path, Absence& absence) {
  absence = Absence();
  Resolved first;
  if (!resolve(path, first)) return false;
  if (first.directory_found && first.exists && is_regular_file(first.path)) return true;
  if (!first.exact) return false;
  // Where the search ended: the file's directory when the thing at the path
  // is not a regular file, else the directory where a name was missing.
  const std::string& watched = first.directory_found && first.exists ? first.parent : first.searched;
  struct stat seen;
  if (stat(openable(watched), &seen) != 0 || !S_ISDIR(seen.st_mode)) return false;
  if (file_exists(path)) return true;
  if (changed_lately(seen)) return false;
  absence.path = std::string(path);
  absence.watched = openable(watched);
  absence.stamp = {static_cast<std::uint64_t>(seen.st_dev), static_cast<std::uint64_t>(seen.st_ino),
                   static_cast<std::uint64_t>(nanoseconds(seen.st_mtim)),
                   static_cast<std::uint64_t>(nanoseconds(seen.st_ctim))};
  absence.noted = true;
  return false;
}

bool PosixFileSystem::still_absent(const Absence& absence) {
  if (!absence.noted) return false;
  struct stat now;
  return stat(absence.watched.c_str(), &now) == 0 && same_directory_state(now, absence);
}

Status PosixFileSystem::read_file(std::string_view path, std::string& content) {
  content.clear();
  Resolved resolved;
  if (Status converted = resolve(path, resolved); !converted) return converted;
  if (!resolved.directory_found) return missing_directory(resolved);
  if (!resolved.exists) return failure("cannot open", resolved.path, ENOENT);

  // Without O_NONBLOCK, opening a FIFO would wait for a writer.
  FileDescriptor fd(open(resolved.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return failure("cannot open", resolved.path, errno);
  struct stat info;
  if (fstat(fd.get(), &info) != 0) return failure("cannot read", resolved.path, errno);
  if (!S_ISREG(info.st_mode)) {
    return Status::Error("cannot read \"" + resolved.path + "\": not a regular file");
  }
  content.reserve(static_cast<std::size_t>(info.st_size));
  Status result = read_all(fd.get(), resolved.path, content);
  if (!result) content.clear();
  return result;
}

Status PosixFileSystem::write_file(std::string_view path, std::string_view data,
                                   WriteOptions options) {
  Resolved resolved;
  if (Status converted = resolve(path, resolved); !converted) return converted;
  if (!resolved.directory_found) return missing_directory(resolved);
  return write_native(resolved.path, data, options);
}

Status PosixFileSystem::write_native(const std::string& native_path, std::string_view data,
                                     WriteOptions options) {
  std::string target;
  if (Status followed = follow_links(native_path, target); !followed) return followed;

  auto write_all = [&](int fd, const std::string& where) -> Status {
    std::size_t written = 0;
    while (written < data.size()) {
      ssize_t count = write_some(fd, data.data() + written, data.size() - written);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) return failure("cannot write", where, errno);
      if (count == 0) return failure("cannot write", where, EIO);
      written += static_cast<std::size_t>(count);
    }
    return {};
  };

  struct stat info;
  const bool exists = stat(target.c_str(), &info) == 0;
  if (exists && !S_ISREG(info.st_mode)) {
    if (S_ISDIR(info.st_mode)) return failure("cannot write", target, EISDIR);
    if (options.regular_only || !(S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) || S_ISFIFO(info.st_mode))) {
      return Status::Error("cannot write \"" + target + "\": not a regular file");
    }
    // A device, a FIFO or a terminal is written, never replaced.
    FileDescriptor fd(open(target.c_str(), O_WRONLY | O_CLOEXEC));
    if (!fd.valid()) return failure("cannot open", target, errno);
    if (Status written = write_all(fd.get(), target); !written) return written;
    if (!fd.close()) return failure("cannot write", target, errno);
    return {};
  }

  const std::string parent = directory_of(target);
  sweep_stale_temporaries(parent);
  TemporaryFile temporary;
  int unnamed = -1;
  if (use_unnamed_temporary()) {
    unnamed = open(openable(parent), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  }
  if (unnamed >= 0) {
    temporary.fd.reset(unnamed);
  } else if (Status created = create_named_temporary(parent, temporary); !created) {
    return created;
  }
  if (exists) copy_permissions(target, temporary.fd.get());
  const std::string& where = temporary.path.empty() ? target : temporary.path;
  if (Status written = write_all(temporary.fd.get(), where); !written) return written;
  if (options.sync && !sync_file(temporary.fd.get())) return failure("cannot sync", where, errno);
  if (temporary.path.empty() && !link_unnamed(parent, temporary)) {
    // No /proc to link through: start again with a named file.
    temporary.fd.close();
    if (Status created = create_named_temporary(parent, temporary); !created) return created;
    if (exists) copy_permissions(target, temporary.fd.get());
    if (Status written = write_all(temporary.fd.get(), temporary.path); !written) return written;
    if (options.sync && !sync_file(temporary.fd.get())) {
      return failure("cannot sync", temporary.path, errno);
    }
  }
  if (!temporary.fd.close()) return failure("cannot write", temporary.path, errno);
  if (!rename_file(temporary.path, target)) return failure("cannot replace", target, errno);
  temporary.renamed = true;

  if (options.sync) {
    // The rename reaches the disk only with its directory.
    FileDescriptor directory(open(openable(parent), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.valid() || !sync_file(directory.get())) {
      return failure("replaced the file but cannot sync its directory", openable(parent), errno);
    }
  }
  return {};
}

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
  Resolved resolved;
  if (Status converted = resolve(path, resolved); !converted) return converted;
  if (!resolved.directory_found) return missing_directory(resolved);
  if (!resolved.exists) return failure("cannot open", resolved.path, ENOENT);
  auto opened = std::make_unique<Appender>(*this, resolved.path);
  if (Status status = opened->open(); !status) return status;
  appender = std::move(opened);
  return {};
}

Status PosixFileSystem::delete_file(std::string_view path) {
  Resolved resolved;
  if (Status converted = resolve(path, resolved); !converted) return converted;
  if (!resolved.directory_found || !resolved.exists) return {};
  if (unlink(resolved.path.c_str()) == 0 || errno == ENOENT) return {};
  return failure("cannot delete", resolved.path, errno);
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
  Resolved resolved;
  if (Status converted = resolve(path, resolved); !converted) return converted;
  if (!resolved.directory_found) return missing_directory(resolved);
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

std::unique_ptr<FileSystem> make_native_file_system() {
  return std::make_unique<PosixFileSystem>();
}

}  // namespace tlumacz::host
