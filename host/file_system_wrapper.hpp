// FileSystemWrapper: a file system that passes every call on to another, so
// that a file system which changes a few calls (a test double that injects
// faults or counts calls) derives from it and overrides only those, while
// every other call takes the path that the real one takes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/file_system.hpp"

namespace tlumacz::host {

class FileSystemWrapper : public FileSystem {
 public:
  // Passes calls on to target, which the caller keeps alive.
  explicit FileSystemWrapper(FileSystem& target) : target_(&target) {}
  // Passes calls on to target, which the wrapper owns.
  explicit FileSystemWrapper(std::unique_ptr<FileSystem> target)
      : owned_(std::move(target)), target_(owned_.get()) {}

  FileSystem& target() const { return *target_; }

  Status create_directory(std::string_view path) override;
  bool file_exists(std::string_view path) override;
  bool probe_file(std::string_view path, Absence& absence) override;
  bool still_absent(const Absence& absence) override;
  bool path_exists(std::string_view path) override;
  std::vector<std::string> list_files(std::string_view path_mask) override;
  Status read_file(std::string_view path, std::string& content) override;
  Status read_range(std::string_view path, std::uint64_t offset, std::uint64_t size,
                    std::string& content) override;
  Status write_file(std::string_view path, std::string_view data,
                    WriteOptions options) override;
  Status append_file(std::string_view path, const AppendMaker& make,
                     std::uint64_t* size_after = nullptr) override;
  Status open_appender(std::string_view path, std::unique_ptr<FileAppender>& appender) override;
  Status delete_file(std::string_view path) override;
  Status lock_file(std::string_view path, std::unique_ptr<FileLock>& lock,
                   LockDeadline deadline) override;
  bool same_name(std::string_view a, std::string_view b) override;
  bool is_absolute(std::string_view path) override;
  bool stamp_file(std::string_view path, FileStamp& stamp) override;

 private:
  std::unique_ptr<FileSystem> owned_;
  FileSystem* target_;
};

}  // namespace tlumacz::host
