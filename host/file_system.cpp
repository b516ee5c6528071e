// The file system in use and the host's file masks.
#include "host/file_system.hpp"

#include <atomic>

#include "host/charset.hpp"
#include "host/utf8.hpp"

namespace tlumacz::host {
namespace {

std::atomic<FileSystem*> installed{nullptr};

// Never destroyed, so that it outlives every static object that may use it.
FileSystem& native_file_system() {
  static FileSystem* const native = make_native_file_system().release();
  return *native;
}

// The code points of a UTF-8 text; each ill-formed sequence becomes a value
// above the Unicode range, so it matches only itself.
std::u32string code_points(std::string_view text) {
  std::u32string result;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto first = static_cast<unsigned char>(text[i]);
    const char32_t c = utf8::next(text, i);
    result.push_back(c == utf8::kIllFormed ? 0x110000 + first : c);
  }
  return result;
}

// "*" matches any run, "?" one code point; on "*" a mismatch goes back to the
// last star and lets it take one more code point, so the match is quadratic
// at worst instead of exponential.
bool glob_matches(std::u32string_view mask, std::u32string_view name) {
  std::size_t m = 0, n = 0;
  std::size_t star = std::u32string_view::npos, star_name = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == U'*') {
      star = m++;
      star_name = n;
    } else if (m < mask.size() && (mask[m] == U'?' || mask[m] == name[n])) {
      ++m;
      ++n;
    } else if (star != std::u32string_view::npos) {
      m = star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == U'*') ++m;
  return m == mask.size();
}

}  // namespace

namespace {

// Appends through the file system's append_file, by path.
class PathAppender : public FileAppender {
 public:
  PathAppender(FileSystem& fs, std::string_view path, std::uint64_t size)
      : fs_(fs), path_(path), size_(size) {}
  std::uint64_t file_id() const override { return 0; }
  std::uint64_t opened_size() const override { return size_; }
  Status append(const AppendMaker& make, std::uint64_t* size_after) override {
    return fs_.append_file(path_, make, size_after);
  }

 private:
  FileSystem& fs_;
  std::string path_;
  std::uint64_t size_;
};

}  // namespace

bool FileSystem::probe_file(std::string_view path, Absence& absence) {
  absence = Absence();
  return file_exists(path);
}

bool FileSystem::still_absent(const Absence&) { return false; }

Status FileSystem::open_appender(std::string_view path, std::unique_ptr<FileAppender>& appender) {
  appender.reset();
  std::string content;
  if (Status read = read_file(path, content); !read) return read;
  appender = std::make_unique<PathAppender>(*this, path, content.size());
  return {};
}

Status FileSystem::append_file(std::string_view path, const AppendMaker& make,
                               std::uint64_t* size_after) {
  std::string content;
  if (Status read = read_file(path, content); !read) return read;
  const AppendPoint at{content.size(), content.empty() || content.back() == '\n'};
  content += make(at);
  Status written = write_file(path, content, {.sync = false, .regular_only = true});
  if (written && size_after) *size_after = content.size();
  return written;
}

FileSystem& file_system() {
  FileSystem* fs = installed.load(std::memory_order_acquire);
  return fs ? *fs : native_file_system();
}

FileSystem* set_file_system(FileSystem* fs) {
  FileSystem* previous = installed.exchange(fs, std::memory_order_acq_rel);
  return previous ? previous : &native_file_system();
}

bool FileSystem::is_absolute(std::string_view path) {
  return !path.empty() && (path.front() == '/' || path.front() == '\\');
}

bool FileSystem::same_name(std::string_view a, std::string_view b) {
  return fold_case(a) == fold_case(b);
}

Status FileSystem::read_range(std::string_view path, std::uint64_t offset, std::uint64_t size,
                              std::string& content) {
  Status read = read_file(path, content);
  if (!read) return read;
  content = offset < content.size() ? content.substr(offset, size) : std::string();
  return {};
}

bool FileSystem::stamp_file(std::string_view, FileStamp&) { return false; }

namespace {

// Reads through the file system in use at each read.
class RangeReadParts : public FileParts {
 public:
  RangeReadParts(std::string_view path, std::uint64_t size) : path_(path), size_(size) {}
  std::uint64_t size() const override { return size_; }
  bool read(std::uint64_t offset, std::size_t size, std::string& out) const override {
    return file_system().read_range(path_, offset, size, out) && out.size() == size;
  }

 private:
  std::string path_;
  std::uint64_t size_;
};

}  // namespace

std::unique_ptr<FileParts> FileSystem::open_parts(std::string_view path, std::uint64_t size) {
  return std::make_unique<RangeReadParts>(path, size);
}

bool mask_matches(std::string_view mask, std::string_view name) {
  return glob_matches(code_points(fold_case(mask)), code_points(fold_case(name)));
}

}  // namespace tlumacz::host
