// The host's file system on POSIX: directories, existence, listings, reads,
// deletes, and the notes of absence that spare a repeated search for a file
// that is not there. Replacing writes are in file_write.cpp, appends
// and the lock in file_append.cpp.
#include "host/posix/file_system.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <memory>
#include <utility>

#include "host/charset.hpp"
#include "host/posix/native.hpp"

namespace tlumacz::host {

using posix::failure;
using posix::missing_directory;
using posix::resolve;
using posix::Resolved;

namespace {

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
    if (posix::is_directory(resolved.path)) return {};
    return failure("cannot create directory", resolved.path, EEXIST);
  }
  if (mkdir(resolved.path.c_str(), 0777) == 0) return {};
  int error = errno;
  if (error == EEXIST && posix::is_directory(resolved.path)) return {};  // made meanwhile
  return failure("cannot create directory", resolved.path, error);
}

bool PosixFileSystem::file_exists(std::string_view path) {
  Resolved resolved;
  if (!resolve(path, resolved) || !resolved.directory_found || !resolved.exists) return false;
  return posix::is_regular_file(resolved.path);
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
  posix::DirectoryStream stream = posix::open_directory(directory.path);
  if (!stream) return {};

  std::vector<std::pair<std::string, std::string>> found;  // native name, host name
  while (const dirent* entry = readdir(stream.get())) {
    std::string_view native = entry->d_name;
    std::string host_name;
    if (posix::is_dot_entry(native) || !from_utf8(native, host_name)) continue;
    if (!mask_matches(mask, host_name)) continue;
    bool regular = entry->d_type == DT_REG;
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      regular = posix::is_regular_file(posix::join(directory.path, native));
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

// A directory whose entries changed this recently (within the file system's
// time granularity, see FileStamp) before now_ns may get another entry
// within the same tick of the file system's clock without its modification
// time changing, so that time does not show that nothing appeared in it. A
// time set back (by tar, say) is no danger: a new entry sets it to the
// clock again. (A directory put in its place has another inode number.)
bool changed_lately(const std::string& directory, const struct stat& info, std::int64_t now_ns) {
  const std::optional<std::int64_t> granularity = posix::time_granularity_ns(directory, info);
  return nanoseconds(info.st_mtim) >= now_ns - granularity.value_or(kCoarsestGranularity);
}

std::int64_t now_ns() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return nanoseconds(now);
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
  if (first.directory_found && first.exists && posix::is_regular_file(first.path)) return true;
  if (!first.exact) return false;
  // Where the search ended: the file's directory when the thing at the path
  // is not a regular file, else the directory where a name was missing.
  const std::string& watched = first.directory_found && first.exists ? first.parent : first.searched;
  const std::int64_t before_stat = now_ns();
  struct stat seen;
  if (stat(posix::openable(watched), &seen) != 0 || !S_ISDIR(seen.st_mode)) return false;
  if (file_exists(path)) return true;
  if (changed_lately(posix::openable(watched), seen, before_stat)) return false;
  absence.path = std::string(path);
  absence.watched = posix::openable(watched);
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
  return read_native_file(resolved.path, content);
}

Status read_native_file(const std::string& native_path, std::string& content, ReadOptions options) {
  content.clear();
  // Without O_NONBLOCK, opening a FIFO would wait for a writer.
  const int no_follow = options.follow_links ? 0 : O_NOFOLLOW;
  posix::FileDescriptor fd(open(native_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | no_follow));
  if (!fd.valid()) return failure("cannot open", native_path, errno);
  struct stat info;
  if (fstat(fd.get(), &info) != 0) return failure("cannot read", native_path, errno);
  if (!S_ISREG(info.st_mode)) {
    return Status::Error("cannot read \"" + native_path + "\": not a regular file");
  }
  content.reserve(static_cast<std::size_t>(info.st_size));
  Status result = read_all(fd.get(), native_path, content);
  if (!result) content.clear();
  return result;
}


Status PosixFileSystem::delete_file(std::string_view path) {
  Resolved resolved;
  if (Status converted = resolve(path, resolved); !converted) return converted;
  if (!resolved.directory_found || !resolved.exists) return {};
  if (unlink(resolved.path.c_str()) == 0 || errno == ENOENT) return {};
  return failure("cannot delete", resolved.path, errno);
}

std::unique_ptr<FileSystem> make_native_file_system() {
  return std::make_unique<PosixFileSystem>();
}

}  // namespace tlumacz::host
