// Every call of the file system passed on.
#include "host/file_system_wrapper.hpp"

namespace tlumacz::host {

// Forwards file system calls to target_, so that a derived class can change a few of them and
// leave the rest as the target does them. The paths, options and results go through untouched, and
// the wrapper keeps no state of its own between calls. target_ must stay valid for the wrapper's
// whole life, whether owned_ holds it or the caller does.
Status FileSystemWrapper::create_directory(std::string_view path) {
  return target_->create_directory(path);
}

bool FileSystemWrapper::file_exists(std::string_view path) { return target_->file_exists(path); }

bool FileSystemWrapper::probe_file(std::string_view path, Absence& absence) {
  return target_->probe_file(path, absence);
}

bool FileSystemWrapper::still_absent(const Absence& absence) {
  // The note was made by the target's probe_file and is in the target's own terms, so the same
  // target has to judge it.
  return target_->still_absent(absence);
}

bool FileSystemWrapper::path_exists(std::string_view path) { return target_->path_exists(path); }

std::vector<std::string> FileSystemWrapper::list_files(std::string_view path_mask) {
  return target_->list_files(path_mask);
}

Status FileSystemWrapper::read_file(std::string_view path, std::string& content) {
  return target_->read_file(path, content);
}

Status FileSystemWrapper::read_range(std::string_view path, std::uint64_t offset,
                                     std::uint64_t size, std::string& content) {
  return target_->read_range(path, offset, size, content);
}

Status FileSystemWrapper::write_file(std::string_view path, std::string_view data,
                                     WriteOptions options) {
  return target_->write_file(path, data, options);
}

Status FileSystemWrapper::append_file(std::string_view path, const AppendMaker& make,
                                      std::uint64_t* size_after) {
  // Forwarded rather than inherited, since the default would read the whole file and write it
  // back.
  return target_->append_file(path, make, size_after);
}

Status FileSystemWrapper::open_appender(std::string_view path,
                                        std::unique_ptr<FileAppender>& appender) {
  // The target makes the appender. The default one is bound to the target, so its appends do not
  // come back through an append_file overridden in a class derived from this one.
  return target_->open_appender(path, appender);
}

Status FileSystemWrapper::delete_file(std::string_view path) { return target_->delete_file(path); }

Status FileSystemWrapper::lock_file(std::string_view path, std::unique_ptr<FileLock>& lock,
                                     LockDeadline deadline) {
  return target_->lock_file(path, lock, deadline);
}

bool FileSystemWrapper::same_name(std::string_view a, std::string_view b) {
  return target_->same_name(a, b);
}

bool FileSystemWrapper::is_absolute(std::string_view path) { return target_->is_absolute(path); }

bool FileSystemWrapper::stamp_file(std::string_view path, FileStamp& stamp) {
  return target_->stamp_file(path, stamp);
}

}  // namespace tlumacz::host
