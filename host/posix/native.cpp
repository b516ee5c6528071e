// Host paths resolved to native ones on POSIX: split at "\" and "/",
// converted to UTF-8, and each name found without regard to case, with the
// common cases (the path as written, or only its last name searched) at the
// cost of a stat or two.
#include "host/posix/native.hpp"

#include <sys/stat.h>
#include <sys/vfs.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "host/charset.hpp"
#include "host/file_system.hpp"

namespace tlumacz::host::posix {
namespace {

bool is_separator(char ch) { return ch == '\\' || ch == '/'; }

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

}  // namespace

Status failure(std::string_view what, const std::string& native_path, int error) {
  return Status::Error(std::string(what) + " \"" + native_path +
                       "\": " + std::generic_category().message(error));
}

std::string join(const std::string& directory, std::string_view name) {
  std::string path;
  path.reserve(directory.size() + 1 + name.size());
  path.append(directory);
  if (!path.empty() && path != "/") path.push_back('/');
  path.append(name);
  return path;
}

const char* openable(const std::string& directory) {
  return directory.empty() ? "." : directory.c_str();
}

// A local file system that keeps times in nanoseconds stamps a change with
// the system's coarse clock, which lags the clock by less than its tick (a
// few milliseconds); twice the tick, and at least 10 ms, is kept as the
// margin. Anything else, such as a network share (whose server's clock
// ticks as it will) or times in whole seconds, gets the coarsest margin.
std::optional<std::int64_t> time_granularity_ns(const std::string& path, const struct stat& info) {
  constexpr long kFat = 0x4d44, kExfat = 0x2011BAB0;
  constexpr long kLocal[] = {0xEF53 /* ext2-4 */, 0x58465342 /* xfs */, 0x9123683E /* btrfs */,
                             0x01021994 /* tmpfs */, 0x794c7630 /* overlay */};
  struct statfs where;
  if (statfs(path.c_str(), &where) != 0) return kCoarsestGranularity;
  const long type = static_cast<long>(where.f_type);
  if (type == kFat || type == kExfat) return std::nullopt;
  if (info.st_ctim.tv_nsec == 0 || std::find(std::begin(kLocal), std::end(kLocal), type) == std::end(kLocal)) {
    return kCoarsestGranularity;
  }
  struct timespec tick;
  if (clock_getres(CLOCK_REALTIME_COARSE, &tick) != 0) return kCoarsestGranularity;
  const std::int64_t tick_ns = static_cast<std::int64_t>(tick.tv_sec) * 1'000'000'000 + tick.tv_nsec;
  return std::max<std::int64_t>(10'000'000, 2 * tick_ns);
}

bool is_regular_file(const std::string& native_path) {
  struct stat info;
  return stat(native_path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool is_directory(const std::string& native_path) {
  struct stat info;
  return stat(native_path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

DirectoryStream open_directory(const std::string& directory) {
  return DirectoryStream(opendir(openable(directory)), closedir);
}

bool is_dot_entry(std::string_view name) { return name == "." || name == ".."; }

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

namespace {

class OpenFileParts : public FileParts {
 public:
  OpenFileParts(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  std::uint64_t size() const override { return size_; }
  bool read(std::uint64_t offset, std::size_t size, std::string& out) const override {
    return read_at(fd_.get(), offset, size, out) == 0;
  }

 private:
  FileDescriptor fd_;
  std::uint64_t size_;
};

}  // namespace

int read_at(int fd, std::uint64_t offset, std::size_t size, std::string& out) {
  out.resize(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t count = pread(fd, out.data() + done, size - done, static_cast<off_t>(offset + done));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      out.clear();
      return count < 0 ? errno : EIO;
    }
    done += static_cast<std::size_t>(count);
  }
  return 0;
}

std::unique_ptr<FileParts> file_parts(int fd, std::uint64_t size) {
  return std::make_unique<OpenFileParts>(fd, size);
}

}  // namespace tlumacz::host::posix
