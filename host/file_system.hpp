// The host's file system, as the host platform has it: paths use "\" and "/"
// as separators and are texts of the host character set; names are compared
// without regard to case; masks such as "*.ini" match without regard to case.
//
// All file access of the library goes through file_system(), so that tests
// can put a fault-injecting implementation in its place.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/status.hpp"

namespace tlumacz::host {

struct WriteOptions {
  // Flush the data to the disk before the new file replaces the old one.
  bool sync = true;
  // Refuse (fail without writing) a path that names anything but a regular
  // file, instead of writing through it. The translation store sets it.
  bool regular_only = false;
  // Follow a symbolic link at the path and replace its target; when false,
  // a link there is refused (fails without writing). The store clears it, so
  // that no save writes outside the store.
  bool follow_links = true;
  // The file is one of a folder that a group shares: a new file gets the
  // folder's group and the folder's read and write permissions (and the
  // owner's), whatever the creator's umask, and a replaced file keeps its
  // group as well as its mode (where the platform has them; on Windows the
  // folder's inherited permissions apply anyway). The store sets it.
  bool shared_folder = false;
};

// How long a lock may be waited for: until this moment.
using LockDeadline = std::chrono::steady_clock::time_point;

// Where an append goes: the size of the file before it, whether the file
// ends with a line feed (or is empty), so that what is appended can start a
// line, and which file it is (an identity that a replaced file does not
// share; 0 when unknown).
struct AppendPoint {
  std::uint64_t size = 0;
  bool at_line_start = true;
  std::uint64_t file_id = 0;
};
using AppendMaker = std::function<std::string(const AppendPoint&)>;

// A note that no regular file was at a path, which a later test can trust
// cheaply (see FileSystem::probe_file).
struct Absence {
  bool noted = false;
  std::string path;     // the host path that was looked for
  std::string watched;  // what still_absent looks at, as the file system has it
  std::array<std::uint64_t, 4> stamp{};
};

// The coarsest time granularity of a file system the host may use: FAT's two
// seconds (some network shares and ext4 with small inodes have whole ones).
constexpr std::int64_t kCoarsestGranularity = 2'000'000'000;

// What tells whether a file is still the one that something was made from:
// its identity, size and last modification, as the machine has them.
struct FileStamp {
  std::string native_path;  // the file as the machine names it
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;  // the last change of the file's status
  // How coarse the file system's times may be: measured where it can be
  // (a local file system with times in nanoseconds is as coarse as the
  // system's clock tick), else kCoarsestGranularity.
  std::int64_t granularity_ns = kCoarsestGranularity;
  // Both times more than granularity_ns older than the clock was just before
  // they were read (is_settled). A change of the file sets its status-change
  // time to the clock of that moment, rounded down to the granularity, and
  // nothing can set it back: so every change made after the stamp was taken
  // gives a later status-change time, and a file whose stamp is settled
  // keeps that stamp only while its bytes stay the same. (The modification
  // time alone can be set back, by cp -p, tar or touch.) A file changed
  // lately, within a tick, could change again and keep its stamp. Never
  // settled on a file system that keeps no status-change time (FAT, exFAT).
  bool settled = false;
  bool same_file_as(const FileStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified_ns == other.modified_ns && changed_ns == other.changed_ns;
  }
};

// Whether a stamp taken just after the clock read now_ns is settled.
inline bool is_settled(const FileStamp& stamp, std::int64_t now_ns) {
  const std::int64_t before = now_ns - stamp.granularity_ns;
  return stamp.modified_ns < before && stamp.changed_ns < before;
}

// A file open for reading parts of it.
class FileParts {
 public:
  virtual ~FileParts() = default;
  // The file's size when it was opened.
  virtual std::uint64_t size() const = 0;
  // Puts the size bytes at offset into out; false when not all of them can
  // be read (the file was cut since, or a read failed).
  virtual bool read(std::uint64_t offset, std::size_t size, std::string& out) const = 0;
};

// A regular file kept open for appending.
class FileAppender {
 public:
  virtual ~FileAppender() = default;
  // The identity of the file (as AppendPoint has it; 0 when unknown) and its
  // size when it was opened.
  virtual std::uint64_t file_id() const = 0;
  virtual std::uint64_t opened_size() const = 0;
  // As FileSystem::append_file, while the path names the file that it named
  // when the appender was opened; when it names another file or none, fails
  // with nothing written.
  virtual Status append(const AppendMaker& make, std::uint64_t* size_after = nullptr) = 0;
};

// An exclusive advisory lock held on a lock file. It is released when the
// object goes, and by the operating system when the process ends.
class FileLock {
 public:
  virtual ~FileLock() = default;
  // Lets the lock go but keeps the lock file open, so that take_again() is
  // cheap; false (the default) when it cannot, and then only destroying the
  // object lets the lock go.
  virtual bool release() { return false; }
  // Takes the lock again after release(), waiting as lock_file does (at
  // most until the deadline); false, not holding it, when it cannot, the
  // wait ended, or the file is no longer at its path (deleted or replaced
  // since): lock_file then takes a new lock.
  virtual bool take_again(LockDeadline) { return false; }
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Creates the directory (its parent must exist); ok when it already exists.
  virtual Status create_directory(std::string_view path) = 0;
  // True when a regular file exists at path.
  virtual bool file_exists(std::string_view path) = 0;
  // file_exists, which when it is false may also note the absence, so that
  // still_absent can later tell cheaply that no file has appeared since. The
  // default notes nothing.
  virtual bool probe_file(std::string_view path, Absence& absence);
  // True only when no file can have appeared at absence.path since
  // probe_file noted the absence; false when not sure (the default), and
  // then the caller tests again. A file that appears later is always found.
  virtual bool still_absent(const Absence& absence);
  // True when anything exists at path: a file, a directory, a device, a FIFO.
  virtual bool path_exists(std::string_view path) = 0;
  // Names (without directory) of the regular files in the directory of
  // path_mask that match its last component, such as "C:\x\*.ini". A missing
  // directory gives an empty list.
  virtual std::vector<std::string> list_files(std::string_view path_mask) = 0;
  // The whole content of the file.
  // Fails, without waiting, for anything but a regular file.
  virtual Status read_file(std::string_view path, std::string& content) = 0;
  // The bytes of the regular file from offset on, at most size of them
  // (fewer where the file ends). The default reads the whole file.
  virtual Status read_range(std::string_view path, std::uint64_t offset, std::uint64_t size,
                            std::string& content);
  // The regular file at path, of the size given, for reads of its parts.
  // The default reads each part with read_range, from the file that the
  // path names at that moment (on Windows, so that the file can be replaced
  // meanwhile); POSIX keeps the file open and reads it with pread.
  virtual std::unique_ptr<FileParts> open_parts(std::string_view path, std::uint64_t size);
  // Replaces the file atomically: afterwards it holds either its old content
  // or data, whole, also after a crash or a full disk; no temporary file is
  // left behind. A symbolic link is followed and its target replaced (unless
  // options.follow_links refuses it). A device, a FIFO or a terminal is
  // written directly, never replaced (unless options.regular_only refuses
  // it); a directory is an error.
  virtual Status write_file(std::string_view path, std::string_view data,
                            WriteOptions options) = 0;
  // Appends the bytes that make() returns, told where they go, to the end of
  // the regular file at path, without replacing the file; size_after (when
  // given) gets the file's size afterwards. Anything but an existing regular
  // file fails, with nothing written. Not flushed to the disk; a crash may
  // keep only a first part of the bytes. Callers that share the file hold a
  // lock around the call. The default reads the file and replaces it whole.
  virtual Status append_file(std::string_view path, const AppendMaker& make,
                             std::uint64_t* size_after = nullptr);
  // Opens the regular file at path for appends that cost less than
  // append_file's (see FileAppender); fails when there is none. The default
  // appender calls append_file each time.
  virtual Status open_appender(std::string_view path, std::unique_ptr<FileAppender>& appender);
  // Deletes the file; ok when there was none.
  virtual Status delete_file(std::string_view path) = 0;
  // Takes an exclusive advisory lock on the file at path, creating the file
  // when missing, and waits while another holder has it, until the deadline
  // at most: then it fails, saying that another program holds the lock.
  // Processes (on this machine or sharing the directory) that lock one file
  // hold it one at a time. Two locks of one file in one process also exclude
  // each other, so callers never nest them. The file is opened for reading
  // only, so every user who may read it can lock it; a file that is made
  // gets the group of its directory and the directory's read and write
  // permissions, where the platform has them. A symbolic link, a directory
  // or anything else that is not a regular file at path is refused, never
  // followed or created through.
  virtual Status lock_file(std::string_view path, std::unique_ptr<FileLock>& lock,
                           LockDeadline deadline) = 0;
  // True when the file system takes the two file names (single components,
  // no separators) for the same name. The default compares them under
  // Unicode full case folding, as the host's file system does.
  virtual bool same_name(std::string_view a, std::string_view b);
  // True when the path names the same place whatever the working directory
  // (and, where the platform has them, the current drive) is. The default,
  // as on POSIX: it starts with a separator.
  virtual bool is_absolute(std::string_view path);

  // The stamp of the regular file at path; false when there is none, or no
  // stamps are kept (the default).
  virtual bool stamp_file(std::string_view path, FileStamp& stamp);
};

// The file system in use. Thread-safe to call; replacing it is not.
FileSystem& file_system();
// Puts fs in place of the file system in use (nullptr restores the real one);
// returns the one it replaces. The caller keeps ownership of fs.
FileSystem* set_file_system(FileSystem* fs);

// The real file system of this machine.
std::unique_ptr<FileSystem> make_native_file_system();

// Writes a file of this machine as FileSystem::write_file does (atomically
// over a regular file or a new one; devices, FIFOs and terminals written
// through; symbolic links followed), at a native path used as it is: no host
// character set, no search without regard to case. For the command's own
// output files. Thread-safe.
Status write_native_file(const std::string& native_path, std::string_view data,
                         WriteOptions options = {});

struct ReadOptions {
  // Follow a symbolic link at the path; when false, a link there fails.
  bool follow_links = true;
};

// Reads a regular file of this machine as FileSystem::read_file does (never
// waiting: anything but a regular file fails, the kind checked on what was
// opened), at a native path used as it is. Thread-safe.
Status read_native_file(const std::string& native_path, std::string& content,
                        ReadOptions options = {});

// True when mask (with "*" and "?") matches name, without regard to case.
bool mask_matches(std::string_view mask, std::string_view name);

}  // namespace tlumacz::host
