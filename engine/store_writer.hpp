// Writing the translation store when several processes share it: a save
// takes the store's advisory lock, reads the file again, applies only the
// changes that this process made since its own last save of that file, and
// replaces the file atomically. So no process writes over another's
// translations, while lookups keep using the object loaded once.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/file_system.hpp"
#include "host/ini_file.hpp"
#include "host/status.hpp"

namespace tlumacz::engine {

// How long a save waits for the store lock while another program holds it
// (10 seconds unless set) before it fails. Thread-safe.
std::chrono::milliseconds store_lock_wait();
void set_store_lock_wait(std::chrono::milliseconds wait);

// The store's advisory lock (the file root + "\tlumacz.lock"), held for the
// life of the object. The first StoreLock of the process takes it, waiting
// at most store_lock_wait() while another process holds it; StoreLocks made
// while one lives share it, so code that holds the lock may call code that
// takes it again. Thread-safe: a second thread waits for the first to let go.
class StoreLock {
 public:
  StoreLock();
  // The lock of that store root (as store_root() gave it), whatever
  // store_root() gives now.
  explicit StoreLock(std::string_view root);
  // The same, waiting at most wait (0: only when it is free now).
  StoreLock(std::string_view root, std::chrono::milliseconds wait);
  ~StoreLock();
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

  // Ok when the lock is held; else why it could not be taken (a missing
  // store directory, a lock file that is a link, another program holding it
  // longer than the wait, for example).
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

// What a save does when the file is not there.
enum class WhenMissing {
  create,  // writes loaded, with the changes, as the new file
  refuse,  // fails, writing nothing: the file was deleted by another process
};

// The outcome of save_merged: ok, or the failure, and whether the file was
// refused (left alone because it cannot be read whole, or is missing and not
// to be made), as against a write that failed.
struct SaveOutcome {
  host::Status status;
  bool refused = false;
  explicit operator bool() const { return status.ok(); }
};

// Saves a store file with the changes, under the store lock: the file as it
// is on disk now, with earlier and then more applied in order, replaces the
// file. When there is no file, loaded (the object in memory, with all it
// holds) is the base instead, or the save is refused, as missing says. A
// file that exists but cannot be read whole (not a regular file, no
// permission, or bytes that the parser would not see all of, see
// IniFile::unreadable_cause) is never replaced: the save is refused and the
// file stays as it is. A link at the path is never followed. On failure the
// disk is unchanged. loaded itself is never changed. When merged is given,
// it gets the object that was saved.
SaveOutcome save_merged(std::string_view path, const host::IniFile& loaded,
                        std::span<const KeyChange> earlier, std::span<const KeyChange> more,
                        host::WriteOptions options, WhenMissing missing,
                        host::IniFile* merged = nullptr);

}  // namespace tlumacz::engine
