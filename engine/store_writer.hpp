// Writing the translation store when several processes share it: a save
// takes the store's advisory lock, reads the file again, applies only the
// changes that this process made since its own last save of that file, and
// replaces the file atomically. So no process writes over another's
// translations, while lookups keep using the object loaded once.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/file_system.hpp"
#include "host/ini_file.hpp"
#include "host/status.hpp"

namespace tlumacz::engine {

// The store's advisory lock (the file root + "\tlumacz.lock"), held for the
// life of the object. The first StoreLock of the process takes it, waiting
// while another process holds it; StoreLocks made while one lives share it,
// so code that holds the lock may call code that takes it again. Thread-safe:
// a second thread waits for the first to let go.
class StoreLock {
 public:
  StoreLock();
  ~StoreLock();
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

  // Ok when the lock is held; else why it could not be taken (a missing or
  // read-only store directory, for example).
  const host::Status& status() const { return status_; }
  explicit operator bool() const { return status_.ok(); }

 private:
  host::Status status_;
};

// One change of a key of a store file.
struct KeyChange {
  enum class Kind {
    set,     // the key gets the value
    remove,  // the key goes
    add,     // the key gets the value unless the file has a non-empty one
  };
  Kind kind = Kind::set;
  std::string section;
  std::string key;
  std::string value;
};

// Applies the changes to the object, in order.
void apply_changes(host::IniFile& file, std::span<const KeyChange> changes);

// Saves a store file with the changes, under the store lock: the file as it
// is on disk now, with earlier and then more applied in order, replaces the
// file. When there is no file (another process, or this one, deleted it),
// loaded (the object in memory, with all it holds) is the base instead. A
// file that exists but cannot be read (not a regular file, no permission) is
// never replaced: the save fails and the file stays as it is. On failure the
// disk is unchanged. loaded itself is never changed. When merged is given,
// it gets the object that was saved.
host::Status save_merged(std::string_view path, const host::IniFile& loaded,
                         std::span<const KeyChange> earlier, std::span<const KeyChange> more,
                         host::WriteOptions options, host::IniFile* merged = nullptr);

}  // namespace tlumacz::engine
