// The host's file system on POSIX: host paths resolved to native ones without
// regard to case, and replacing writes through a temporary file.
#include "host/posix_file_system.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <optional>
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
    } else {
      resolved.exists = false;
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
      } else if (last) {
        resolved.exists = false;
      } else {
        resolved.directory_found = false;
        resolved.missing_directory = candidate;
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

// The temporary file of a replacing write; removed when it goes, unless it
// has become the file.
struct TemporaryFile {
  std::string path;
  FileDescriptor fd;
  bool renamed = false;

  ~TemporaryFile() {
    fd.close();
    if (!renamed && !path.empty()) unlink(path.c_str());
  }
};

Status create_temporary(const std::string& directory, TemporaryFile& temporary) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = join(directory, ".tlumacz-" + std::to_string(getpid()) + "-" +
                                           std::to_string(counter++) + ".tmp");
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

Status PosixFileSystem::read_file(std::string_view path, std::string& content) {
  content.clear();
  Resolved resolved;
  if (Status converted = resolve(path, resolved); !converted) return converted;
  if (!resolved.directory_found) return missing_directory(resolved);
  if (!resolved.exists) return failure("cannot open", resolved.path, ENOENT);

  FileDescriptor fd(open(resolved.path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return failure("cannot open", resolved.path, errno);
  struct stat info;
  if (fstat(fd.get(), &info) != 0) return failure("cannot read", resolved.path, errno);
  if (!S_ISREG(info.st_mode)) return failure("cannot read", resolved.path, EISDIR);
  content.reserve(static_cast<std::size_t>(info.st_size));
  Status result = read_all(fd.get(), resolved.path, content);
  if (!result) content.clear();
  return result;
}

Status PosixFileSystem::write_file(std::string_view path, std::string_view data,
                                   WriteOptions options) {
  Resolved target;
  if (Status converted = resolve(path, target); !converted) return converted;
  if (!target.directory_found) return missing_directory(target);

  TemporaryFile temporary;
  if (Status created = create_temporary(target.parent, temporary); !created) return created;
  if (target.exists) copy_permissions(target.path, temporary.fd.get());

  std::size_t written = 0;
  while (written < data.size()) {
    ssize_t count = write_some(temporary.fd.get(), data.data() + written, data.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return failure("cannot write", temporary.path, errno);
    if (count == 0) return failure("cannot write", temporary.path, EIO);
    written += static_cast<std::size_t>(count);
  }
  if (options.sync && !sync_file(temporary.fd.get())) {
    return failure("cannot sync", temporary.path, errno);
  }
  if (!temporary.fd.close()) return failure("cannot write", temporary.path, errno);
  if (!rename_file(temporary.path, target.path)) {
    return failure("cannot replace", target.path, errno);
  }
  temporary.renamed = true;

  if (options.sync) {
    // The rename reaches the disk only with its directory.
    FileDescriptor directory(open(openable(target.parent), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.valid() || !sync_file(directory.get())) {
      return failure("replaced the file but cannot sync its directory", openable(target.parent),
                     errno);
    }
  }
  return {};
}

Status PosixFileSystem::delete_file(std::string_view path) {
  Resolved resolved;
  if (Status converted = resolve(path, resolved); !converted) return converted;
  if (!resolved.directory_found || !resolved.exists) return {};
  if (unlink(resolved.path.c_str()) == 0 || errno == ENOENT) return {};
  return failure("cannot delete", resolved.path, errno);
}

ssize_t PosixFileSystem::write_some(int fd, const char* data, std::size_t size) {
  return ::write(fd, data, size);
}

bool PosixFileSystem::sync_file(int fd) { return ::fsync(fd) == 0; }

bool PosixFileSystem::rename_file(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

std::unique_ptr<FileSystem> make_native_file_system() {
  return std::make_unique<PosixFileSystem>();
}

}  // namespace tlumacz::host
