// Test support: captured messages, temporary directories, injected faults.
#include "host/testing/testing.hpp"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "host/replacing_write.hpp"

namespace tlumacz::host::testing {
namespace {

// A native path written in UTF-8, which is how the tests write them; on
// Windows std::string paths would be read in the ANSI code page.
std::filesystem::path native(const std::string& utf8) {
  return std::filesystem::path(
      std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string utf8_of(const std::filesystem::path& path) {
  // The text comes as char8_t; copying it unit by unit keeps the UTF-8 bytes unchanged.
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

// Takes the place of the current message sink and remembers it for the destructor, so nested
// captures must end in the reverse order of their making.
CapturedMessages::CapturedMessages() : previous_(set_message_sink(this)) {}
CapturedMessages::~CapturedMessages() { set_message_sink(previous_); }

void CapturedMessages::failure(std::string_view message) { failures.emplace_back(message); }

bool CapturedMessages::question(std::string_view question) {
  questions.emplace_back(question);
  // A question beyond the prepared answers gets false: with answers true, false, the third
  // question is answered false as well.
  if (answers.empty()) return false;
  bool answer = answers.front();
  answers.pop_front();
  return answer;
}

void CapturedMessages::notice(std::string_view heading, std::string_view message) {
  notices.push_back({std::string(heading), std::string(message)});
}

// A name that no other directory has: creating it fails when it exists.
TempDir::TempDir() {
  // One generator per thread, so directories can be made on several threads without sharing its
  // state.
  thread_local std::mt19937_64 random{std::random_device{}()};
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate = base / ("tlumacz-" + std::to_string(random()));
    std::error_code error;
    // False without an error means that the directory was there already, and the loop tries
    // another number; a real error, such as a missing base directory, throws at once.
    if (std::filesystem::create_directory(candidate, error)) {
      path_ = utf8_of(candidate);
      return;
    }
    if (error) throw std::runtime_error("cannot create a temporary directory: " + error.message());
  }
  throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The overload with an error code keeps a failed removal from throwing out of the destructor;
  // what could not be removed stays behind.
  std::filesystem::remove_all(native(path_), ignored);
}

std::string TempDir::file(std::string_view relative) const {
  return path_ + "/" + std::string(relative);
}

std::string read_native(const std::string& path) {
  std::ifstream in(native(path), std::ios::binary);
  std::ostringstream out;
  // A file that cannot be opened gives "", the same as an empty file, so use native_exists where
  // the difference matters.
  out << in.rdbuf();
  return out.str();
}

void write_native(const std::string& path, std::string_view content) {
  // Binary mode keeps line ends as given, and old content is dropped. The parent directory must
  // exist already; make_native_dir creates it.
  std::ofstream out(native(path), std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

void set_environment(const std::string& name, const std::string* value) {
#if defined(_WIN32)
  // On Windows an empty value removes the variable, so null and "" do the same here, while the
  // other branch can set a variable to an empty text.
  _putenv_s(name.c_str(), value ? value->c_str() : "");
#else
  if (value) {
    setenv(name.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
#endif
}

bool native_exists(const std::string& path) { return std::filesystem::exists(native(path)); }

void make_native_dir(const std::string& path) { std::filesystem::create_directories(native(path)); }

std::vector<std::string> native_names(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(native(directory))) {
    names.push_back(utf8_of(entry.path().filename()));
  }
  // The directory is listed in no particular order; sorting lets a test compare the names with a
  // fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// The native appender, with the faults of the file system that opened it.
class FaultyAppender : public FileAppender {
 public:
  // Holds a reference to the file system, which must therefore outlive every appender opened
  // through it.
  FaultyAppender(FaultyFileSystem& fs, std::unique_ptr<FileAppender> real)
      : fs_(fs), real_(std::move(real)) {}
  std::uint64_t file_id() const override { return real_->file_id(); }
  std::uint64_t opened_size() const override { return real_->opened_size(); }
  Status append(const AppendMaker& make, std::uint64_t* size_after) override {
    // Asked at each append and not at opening, so setting fail_writes also stops appenders that
    // are already open.
    if (Status allowed = fs_.before_append(); !allowed) return allowed;
    return real_->append(make, size_after);
  }

 private:
  FaultyFileSystem& fs_;
  std::unique_ptr<FileAppender> real_;
};

}  // namespace

// Calls that are not made to fail go to a fresh native file system, not to the one that was
// installed before; that one is only kept to be put back by the destructor.
FaultyFileSystem::FaultyFileSystem()
    : FileSystemWrapper(make_native_file_system()), previous_(set_file_system(this)) {}
FaultyFileSystem::~FaultyFileSystem() { set_file_system(previous_); }

Status FaultyFileSystem::create_directory(std::string_view path) {
  // The flag is tested before the real call, so an injected failure leaves the disk untouched.
  if (fail_create_directory) return Status::Error("injected: cannot create directory");
  return FileSystemWrapper::create_directory(path);
}

Status FaultyFileSystem::read_file(std::string_view path, std::string& content) {
  if (fail_reads) return Status::Error("injected: cannot read");
  return FileSystemWrapper::read_file(path, content);
}

Status FaultyFileSystem::read_range(std::string_view path, std::uint64_t offset,
                                    std::uint64_t size, std::string& content) {
  if (fail_reads) return Status::Error("injected: cannot read");
  return FileSystemWrapper::read_range(path, offset, size, content);
}

Status FaultyFileSystem::write_file(std::string_view path, std::string_view data,
                                    WriteOptions options) {
  // Counted and listed before the fault is decided, so failed attempts show up in writes and
  // written_paths too.
  ++writes;
  written_paths.emplace_back(path);
  if (fail_writes) return Status::Error("injected: disk full");
  return FileSystemWrapper::write_file(path, data, options);
}

// The common gate of append_file and FaultyAppender: it counts the attempt, then lets fail_writes
// refuse it, so one flag covers whole writes and appends.
Status FaultyFileSystem::before_append() {
  ++appends;
  if (fail_writes) return Status::Error("injected: disk full");
  return {};
}

Status FaultyFileSystem::append_file(std::string_view path, const AppendMaker& make,
                                     std::uint64_t* size_after) {
  // Only the path is noted here, as before_append does the counting. Appends through a
  // FaultyAppender pass that gate alone and add no path.
  written_paths.emplace_back(path);
  if (Status allowed = before_append(); !allowed) return allowed;
  return FileSystemWrapper::append_file(path, make, size_after);
}

Status FaultyFileSystem::open_appender(std::string_view path,
                                       std::unique_ptr<FileAppender>& appender) {
  // Opening falls under fail_reads; with only fail_writes set it can succeed, and the appends then
  // fail.
  if (fail_reads) return Status::Error("injected: cannot read");
  std::unique_ptr<FileAppender> real;
  if (Status opened = FileSystemWrapper::open_appender(path, real); !opened) return opened;
  // Reached only when the real appender was opened; on failure the caller's pointer is left as it
  // was.
  appender = std::make_unique<FaultyAppender>(*this, std::move(real));
  return {};
}

Status FaultyFileSystem::delete_file(std::string_view path) {
  // Counts attempts, including those that fail_deletes refuses.
  ++deletes;
  if (fail_deletes) return Status::Error("injected: cannot delete");
  return FileSystemWrapper::delete_file(path);
}

Status FaultyFileSystem::lock_file(std::string_view path, std::unique_ptr<FileLock>& lock,
                                   LockDeadline deadline) {
  ++locks;
  // Fails at once, without waiting for the deadline.
  if (fail_locks) return Status::Error("injected: cannot lock");
  return FileSystemWrapper::lock_file(path, lock, deadline);
}

namespace {

// The steps of a replacing write, each noted and passed on, but for the one
// that fails.
class StepThatFails : public ReplacingWrite {
 public:
  using Step = FailingWriteStep::Step;
  StepThatFails(std::unique_ptr<ReplacingWrite> steps, FailingWriteStep& faults)
      : steps_(std::move(steps)), faults_(faults) {}

  Status create_temporary(bool unnamed) override {
    return run(Step::create, [&] { return steps_->create_temporary(unnamed); });
  }
  Status write(std::string_view data) override {
    return run(Step::write, [&] { return steps_->write(data); });
  }
  Status flush() override { return run(Step::flush, [&] { return steps_->flush(); }); }
  bool name_temporary() override {
    // The bool becomes a Status so that run can note the step and fail it, and ok() turns it back.
    // An injected failure here does not fail the write but sends it round again: with sync set,
    // ran holds create, write, flush, name, create, write, flush, close, rename.
    return run(Step::name, [&] { return steps_->name_temporary() ? Status() : Status::Error("unnamed"); }).ok();
  }
  Status close_temporary() override {
    return run(Step::close, [&] { return steps_->close_temporary(); });
  }
  Status rename_over() override { return run(Step::rename, [&] { return steps_->rename_over(); }); }
  // This step and the removal are passed on without being noted, so they never appear in ran and
  // cannot be made to fail; the cleaning up works even after an injected failure.
  Status sync_after_rename() override { return steps_->sync_after_rename(); }
  void remove_temporary() override { steps_->remove_temporary(); }

 private:
  template <typename Do>
  Status run(Step step, Do&& step_itself) {
    // Noted before the fault is decided, so the failing step is in the list: with failing set to
    // write, ran ends as create, write.
    faults_.ran.push_back(step);
    if (step == faults_.failing) return Status::Error("injected failure of a replacing write's step");
    return step_itself();
  }

  std::unique_ptr<ReplacingWrite> steps_;
  FailingWriteStep& faults_;
};

}  // namespace

FailingWriteStep::FailingWriteStep(Step step) : failing(step) {
  // The wrapper holds this object's address, so the object must outlive the writes it wraps.
  set_replacing_write_wrapper([this](std::unique_ptr<ReplacingWrite> steps) {
    // Each write starts a new list, so ran tells of the latest write only.
    ran.clear();
    return std::make_unique<StepThatFails>(std::move(steps), *this);
  });
}

// Clears the wrapper instead of restoring an earlier one, so two of these objects should not
// overlap: the end of either removes whichever wrapper is set.
FailingWriteStep::~FailingWriteStep() { set_replacing_write_wrapper({}); }

FileStamp fixed_stamp() {
  FileStamp stamp;
  stamp.native_path = "/store/angielski.ini";
  stamp.device = 3;
  stamp.inode = 77;
  stamp.size = 1234;
  stamp.modified_ns = 1'700'000'000'000'000'000;
  // One nanosecond after modified_ns, so the two times differ and a mix-up of the fields can be
  // seen.
  stamp.changed_ns = 1'700'000'000'000'000'001;
  stamp.settled = true;
  return stamp;
}

}  // namespace tlumacz::host::testing
