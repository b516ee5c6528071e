// The host's file system on Windows, through the wide-character API.
//
// Host paths are converted from the host character set to UTF-16 and handed
// to the platform, whose separators ("\" and "/"), relative paths and case
// rules are the host's own. Listings check each name against the mask
// themselves, since the platform also matches a file's short 8.3 name.
//
// write_file replaces the file atomically through a temporary file in the
// directory of the file's final path (symbolic links followed, names as they
// are on disk), flushed to the disk and then renamed over the file with
// MoveFileExW, which keeps the file's name in place throughout (ReplaceFileW
// under Wine leaves no file by that name for a moment, and another process
// then finds no file); its steps (ReplacingSteps) are put in order by
// replace_file (host/replacing_write.hpp). The new file takes the old one's
// attributes; a read-only file is not replaced. While another process has
// the file open the move is refused, and it is tried again for up to five
// seconds. The platform calls go through protected hooks, so that tests can
// inject failures. A device is written directly. The temporary files are
// named for the machine and the process; the first write of a process into a
// directory removes those that ended processes of this machine left there.
//
// An appender knows its file by the platform's file index (a file renamed
// over it has another) and opens it for each append.
//
// lock_file takes a LockFileEx lock on the lock file, opened for reading
// only (a link there is refused), trying until the deadline; names are compared as
// the platform compares them (CompareStringOrdinal, ignoring case).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/file_system.hpp"
#include "host/replacing_write.hpp"
#include "host/windows/native.hpp"

namespace tlumacz::host {

// Thread-safe: it keeps no state.
class WindowsFileSystem : public FileSystem {
 public:
  Status create_directory(std::string_view path) override;
  bool file_exists(std::string_view path) override;
  bool path_exists(std::string_view path) override;
  // Sorted by name in UTF-16 order; names that the host character set cannot
  // hold are left out.
  std::vector<std::string> list_files(std::string_view path_mask) override;
  // On failure content is left empty.
  Status read_file(std::string_view path, std::string& content) override;
  // A failure leaves the old file as it was and no temporary file behind.
  Status write_file(std::string_view path, std::string_view data,
                    WriteOptions options) override;
  // Appends without keeping the file open between appends: an open file
  // would stop other processes from replacing it.
  Status append_file(std::string_view path, const AppendMaker& make,
                     std::uint64_t* size_after = nullptr) override;
  Status open_appender(std::string_view path, std::unique_ptr<FileAppender>& appender) override;
  Status delete_file(std::string_view path) override;
  // write_file at a UTF-16 path of this machine.
  Status write_native(std::wstring target, std::string_view data, WriteOptions options);
  // read_file of a native path, used as it is.
  static Status read_native(const std::wstring& native, std::string& content, ReadOptions options = {});
  Status lock_file(std::string_view path, std::unique_ptr<FileLock>& lock,
                   LockDeadline deadline) override;
  bool same_name(std::string_view a, std::string_view b) override;
  // Stamps and reads of a part: file_stamp.cpp. read_range reads only the
  // bytes asked for (the lines that others appended to a shared file, say),
  // not the whole file.
  bool stamp_file(std::string_view path, FileStamp& stamp) override;
  Status read_range(std::string_view path, std::uint64_t offset, std::uint64_t size,
                    std::string& content) override;
  // A drive letter, a colon and a separator, or a network path ("\\server").
  bool is_absolute(std::string_view path) override;

 protected:
  // The platform calls of write_file. Each behaves like the call it is named
  // after and sets the thread's last error when it fails. file is a HANDLE.
  // WriteFile: may write fewer bytes than asked.
  virtual bool write_some(void* file, const char* data, std::size_t size, std::size_t& written);
  // FlushFileBuffers.
  virtual bool flush_file(void* file);
  // MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING, with MOVEFILE_WRITE_THROUGH when sync).
  virtual bool move_file(const std::wstring& from, const std::wstring& to, bool sync);

 private:
  // The steps of write_file's replacing write (host/replacing_write.hpp).
  class ReplacingSteps;
  Status write_device(const std::wstring& device, std::string_view data, WriteOptions options);
};

class WindowsFileSystem::ReplacingSteps : public ReplacingWrite {
 public:
  // sweep: whether target's directory is where the file itself lies (not
  // the folder of a link's target, which is not this program's to clean).
  ReplacingSteps(WindowsFileSystem& fs, std::wstring target, bool exists, bool sweep, bool sync);
  ~ReplacingSteps() override;
  // Always named: the platform has no unnamed files.
  Status create_temporary(bool unnamed) override;
  Status write(std::string_view data) override;
  Status flush() override;
  bool name_temporary() override { return true; }
  Status close_temporary() override;
  Status rename_over() override;
  void remove_temporary() override;

 private:
  WindowsFileSystem& fs_;
  std::wstring target_;
  bool exists_, sweep_, sync_;
  std::wstring path_;
  windows::Handle file_;
  bool moved_ = false;
};

}  // namespace tlumacz::host
