// The replacing write, composed once over the steps that each platform does
// its own way: create a temporary file beside the file, write the data to
// it, flush it to the disk, give it a name (where it was made unnamed),
// close it, rename it over the file, and remove it when the write ends
// anywhere short of the rename. A failure at any step leaves the old file as
// it was and no temporary file behind.
//
// Tests put a wrapper around every write's steps (set_replacing_write_wrapper)
// to make one step fail.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "host/status.hpp"

namespace tlumacz::host {

// The platform's steps of one replacing write of one file.
class ReplacingWrite {
 public:
  virtual ~ReplacingWrite() = default;
  // Creates the temporary file in the file's directory (first removing the
  // temporary files that ended processes left there, once per directory);
  // unnamed when asked and the platform can make one.
  virtual Status create_temporary(bool unnamed) = 0;
  // Writes all of data to the temporary file.
  virtual Status write(std::string_view data) = 0;
  // Flushes the temporary file to the disk.
  virtual Status flush() = 0;
  // Gives an unnamed temporary file its name; false when it cannot, and then
  // the write starts again with a named one. True for a named one.
  virtual bool name_temporary() = 0;
  virtual Status close_temporary() = 0;
  // Renames the temporary file over the file, trying again for a while
  // where another process may hold the file open.
  virtual Status rename_over() = 0;
  // What must reach the disk besides the file after a flushed write (its
  // directory, where the platform keeps a rename there).
  virtual Status sync_after_rename() { return {}; }
  // Removes the temporary file unless it has been renamed over the file.
  virtual void remove_temporary() = 0;
};

struct ReplaceOptions {
  bool sync = true;      // flush the data (and the rename) to the disk
  bool unnamed = false;  // try an unnamed temporary file first
};

// Replaces the file through its steps. Thread-safe as the steps are.
Status replace_file(std::unique_ptr<ReplacingWrite> steps, std::string_view data,
                    ReplaceOptions options);

// Wraps the steps of every later replacing write; an empty wrapper puts the
// platform's own steps back. For tests; not thread-safe.
using ReplacingWriteWrapper =
    std::function<std::unique_ptr<ReplacingWrite>(std::unique_ptr<ReplacingWrite>)>;
void set_replacing_write_wrapper(ReplacingWriteWrapper wrapper);

}  // namespace tlumacz::host
