// The host's file system, as the host platform has it: paths use "\" and "/"
// as separators and are texts of the host character set; names are compared
// without regard to case; masks such as "*.ini" match without regard to case.
//
// All file access of the library goes through file_system(), so that tests
// can put a fault-injecting implementation in its place.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/status.hpp"

namespace tlumacz::host {

struct WriteOptions {
  // Flush the data to the disk before the new file replaces the old one.
  bool sync = true;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Creates the directory (its parent must exist); ok when it already exists.
  virtual Status create_directory(std::string_view path) = 0;
  // True when a regular file exists at path.
  virtual bool file_exists(std::string_view path) = 0;
  // Names (without directory) of the regular files in the directory of
  // path_mask that match its last component, such as "C:\x\*.ini". A missing
  // directory gives an empty list.
  virtual std::vector<std::string> list_files(std::string_view path_mask) = 0;
  // The whole content of the file.
  virtual Status read_file(std::string_view path, std::string& content) = 0;
  // Replaces the file atomically: afterwards it holds either its old content
  // or data, whole, also after a crash or a full disk.
  virtual Status write_file(std::string_view path, std::string_view data,
                            WriteOptions options = {}) = 0;
  // Deletes the file; ok when there was none.
  virtual Status delete_file(std::string_view path) = 0;
};

// The file system in use. Thread-safe to call; replacing it is not.
FileSystem& file_system();
// Puts fs in place of the file system in use (nullptr restores the real one);
// returns the one it replaces. The caller keeps ownership of fs.
FileSystem* set_file_system(FileSystem* fs);

// The real file system of this machine.
std::unique_ptr<FileSystem> make_native_file_system();

// True when mask (with "*" and "?") matches name, without regard to case.
bool mask_matches(std::string_view mask, std::string_view name);

}  // namespace tlumacz::host
