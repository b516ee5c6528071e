// Test support: a captured message sink, a temporary directory, a host
// character set and a fault-injecting file system. Each installs itself for
// its lifetime.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/charset.hpp"
#include "host/file_system.hpp"
#include "host/file_system_wrapper.hpp"
#include "host/messages.hpp"

namespace tlumacz::host::testing {

// Records every message shown; answers questions from a queue (no when empty).
class CapturedMessages : public MessageSink {
 public:
  CapturedMessages();
  ~CapturedMessages() override;

  struct Notice {
    std::string heading, message;
  };
  std::vector<std::string> failures;
  std::vector<std::string> questions;
  std::vector<Notice> notices;
  std::deque<bool> answers;

  void failure(std::string_view message) override;
  bool question(std::string_view question) override;
  void notice(std::string_view heading, std::string_view message) override;

 private:
  MessageSink* previous_;
};

// A fresh directory under the system's temporary directory, removed with all
// it holds when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // The directory's native path in UTF-8, without a trailing separator.
  const std::string& path() const { return path_; }
  // path() + "/" + relative.
  std::string file(std::string_view relative) const;

 private:
  std::string path_;
};

// Sets the host character set for its lifetime and then puts the old one back.
class HostCharset {
 public:
  explicit HostCharset(Charset charset) : saved_(host_charset()) { set_host_charset(charset); }
  ~HostCharset() { set_host_charset(saved_); }
  HostCharset(const HostCharset&) = delete;
  HostCharset& operator=(const HostCharset&) = delete;

 private:
  Charset saved_;
};

// Sets (or, for nothing, removes) an environment variable of the process.
void set_environment(const std::string& name, const std::string* value);

// Native file helpers for tests (native paths written in UTF-8, no case
// folding).
std::string read_native(const std::string& path);
void write_native(const std::string& path, std::string_view content);
bool native_exists(const std::string& path);
void make_native_dir(const std::string& path);
// The names in a native directory, in UTF-8, sorted.
std::vector<std::string> native_names(const std::string& directory);

// Makes one step of every replacing write fail (host/replacing_write.hpp)
// for its lifetime, the steps before it done for real, and notes the steps
// that the last write tried.
class FailingWriteStep {
 public:
  enum class Step { create, write, flush, name, close, rename };
  explicit FailingWriteStep(Step step);
  ~FailingWriteStep();
  FailingWriteStep(const FailingWriteStep&) = delete;
  FailingWriteStep& operator=(const FailingWriteStep&) = delete;

  std::vector<Step> ran;  // the steps tried, in order, the failed one last
  Step failing;
};

// Passes every call on to the native file system (FileSystemWrapper), so
// that what a test does takes production's path, failing the operations that
// a test switches on. Installs itself as file_system() for its lifetime.
class FaultyFileSystem : public FileSystemWrapper {
 public:
  FaultyFileSystem();
  ~FaultyFileSystem() override;

  bool fail_writes = false;  // whole writes and appends, as a full disk fails them
  bool fail_deletes = false;
  bool fail_create_directory = false;
  bool fail_reads = false;  // whole reads, ranges and appenders' opening
  bool fail_locks = false;
  int writes = 0;   // write_file calls, failed or not
  int appends = 0;  // appends (append_file, or through an appender), failed or not
  int deletes = 0;  // delete_file calls, failed or not
  int locks = 0;    // lock_file calls, failed or not
  std::vector<std::string> written_paths;  // of write_file and append_file calls

  Status create_directory(std::string_view path) override;
  Status read_file(std::string_view path, std::string& content) override;
  Status read_range(std::string_view path, std::uint64_t offset, std::uint64_t size,
                    std::string& content) override;
  Status write_file(std::string_view path, std::string_view data, WriteOptions options) override;
  Status append_file(std::string_view path, const AppendMaker& make,
                     std::uint64_t* size_after) override;
  Status open_appender(std::string_view path, std::unique_ptr<FileAppender>& appender) override;
  Status delete_file(std::string_view path) override;
  Status lock_file(std::string_view path, std::unique_ptr<FileLock>& lock,
                   LockDeadline deadline) override;

  // Counts an append and fails it when writes fail; for the appenders.
  Status before_append();

 private:
  FileSystem* previous_;
};

// A stamp of a settled file that no real file has, for indexes made in
// memory.
FileStamp fixed_stamp();

}  // namespace tlumacz::host::testing
