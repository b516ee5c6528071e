// The host's file system on a POSIX machine.
//
// Host paths are split at "\" and "/"; a path that starts with a separator is
// absolute, any other is relative to the working directory. Empty and "."
// components are skipped and ".." removes the component before it. Each
// component is converted to UTF-8 for its native name and is found without
// regard to case: the exact name first, otherwise the name in the directory
// that is equal under case folding (the first in byte order when several
// are). A file or directory that is created gets its name as given.
//
// write_file replaces a regular file atomically through an unnamed
// temporary file in the same directory (O_TMPFILE), which gets a name only
// for the moment between linking it and renaming it over the file; where
// the file system has no unnamed files, the temporary file is named from the
// start. A temporary file that a killed process left behind is removed by
// the first write of a later process into that directory: its name holds
// the machine and the process that made it. Its steps (ReplacingSteps) are
// put in order by replace_file (host/replacing_write.hpp). The system calls
// of write_file go through protected hooks, so that tests can inject failures.
//
// lock_file takes, on one descriptor of the lock file (opened with
// O_NOFOLLOW, for reading and writing where the user may, else for
// reading), a flock(2) lock and a write lock of the whole file as an
// open-file-description record lock (F_OFD_SETLK; a process's record lock
// where the system has none), trying until the deadline. The record lock is
// what the Windows build's LockFileEx conflicts with under Wine and through
// Samba; flock is what earlier versions take. Where the lock file can be
// read only, flock alone is taken; where there is no flock, the record lock.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/file_system.hpp"
#include "host/posix/native.hpp"
#include "host/replacing_write.hpp"

namespace tlumacz::host {

// Thread-safe: it keeps no state.
class PosixFileSystem : public FileSystem {
 public:
  Status create_directory(std::string_view path) override;
  bool file_exists(std::string_view path) override;
  // Notes an absence when the path was resolved as written (no name found by
  // a search without regard to case) and the directory where the search
  // ended has not changed in the last two seconds (its times could not show
  // a change made within the same tick of the clock); still_absent is then
  // one stat(2) of that directory.
  bool probe_file(std::string_view path, Absence& absence) override;
  bool still_absent(const Absence& absence) override;
  bool path_exists(std::string_view path) override;
  // Sorted by native name; names that the host character set cannot hold are
  // left out.
  std::vector<std::string> list_files(std::string_view path_mask) override;
  // On failure content is left empty.
  Status read_file(std::string_view path, std::string& content) override;
  // When a file with the name in another case exists, it is the one replaced.
  // A failure leaves the old file as it was and no temporary file behind.
  Status write_file(std::string_view path, std::string_view data,
                    WriteOptions options) override;
  // One write(2) through O_APPEND: other appenders never split it.
  Status append_file(std::string_view path, const AppendMaker& make,
                     std::uint64_t* size_after = nullptr) override;
  // The appender keeps the file open: an append costs a stat of the path
  // (to see that it names the same file) and one write.
  Status open_appender(std::string_view path, std::unique_ptr<FileAppender>& appender) override;
  Status delete_file(std::string_view path) override;
  Status lock_file(std::string_view path, std::unique_ptr<FileLock>& lock,
                   LockDeadline deadline) override;
  // Stamps and reads of a part: file_stamp.cpp.
  bool stamp_file(std::string_view path, FileStamp& stamp) override;
  std::unique_ptr<FileParts> open_parts(std::string_view path, std::uint64_t size) override;
  Status read_range(std::string_view path, std::uint64_t offset, std::uint64_t size,
                    std::string& content) override;
  // write_file of a native path, used as it is.
  Status write_native(const std::string& native_path, std::string_view data, WriteOptions options);

 private:
  class Appender;
  // The steps of write_file's replacing write (host/replacing_write.hpp).
  class ReplacingSteps;
  // A device, a FIFO or a terminal is written through, never replaced.
  Status write_device(const std::string& device, std::string_view data);

 protected:
  // The system calls of write_file. Each behaves like the call it is named
  // after and sets errno when it fails.
  // write(2): may write fewer bytes than asked, or fail with EINTR.
  virtual ssize_t write_some(int fd, const char* data, std::size_t size);
  // fsync(2), of the temporary file and of its directory.
  virtual bool sync_file(int fd);
  // rename(2).
  virtual bool rename_file(const std::string& from, const std::string& to);
  // Whether to try an unnamed temporary file first (tests turn it off to
  // meet the named one).
  virtual bool use_unnamed_temporary() { return true; }
};

class PosixFileSystem::ReplacingSteps : public ReplacingWrite {
 public:
  // sweep: whether target's directory is where the file itself lies (not
  // the folder of a link's target, which is not this program's to clean).
  ReplacingSteps(PosixFileSystem& fs, std::string target, bool exists, bool sweep, bool shared_folder);
  ~ReplacingSteps() override;
  Status create_temporary(bool unnamed) override;
  Status write(std::string_view data) override;
  Status flush() override;
  bool name_temporary() override;
  Status close_temporary() override;
  Status rename_over() override;
  Status sync_after_rename() override;
  void remove_temporary() override;

 private:
  const std::string& where() const { return path_.empty() ? target_ : path_; }

  PosixFileSystem& fs_;
  std::string target_, parent_;
  bool exists_, sweep_, shared_folder_;
  std::string path_;  // empty while the temporary file is unnamed
  posix::FileDescriptor fd_;
  bool renamed_ = false;
};

// The name of write_file's temporary files in a directory begin with this.
inline constexpr std::string_view kTemporaryPrefix = ".tlumacz-";

}  // namespace tlumacz::host
