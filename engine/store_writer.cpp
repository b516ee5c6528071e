// The store lock, shared within the process, and the merging save.
#include "engine/store_writer.hpp"

#include <mutex>
#include <utility>

#include "engine/store_paths.hpp"
#include "host/value.hpp"

namespace tlumacz::engine {
namespace {

// The process's hold on the store lock: taken by the outermost StoreLock.
// Between holds the lock file stays open (released), so that taking the lock
// again costs a system call, not an open.
struct ProcessHold {
  std::recursive_mutex mutex;
  int depth = 0;
  std::unique_ptr<host::FileLock> lock;
  std::string path;  // of the lock file that lock holds open
};

ProcessHold& process_hold() {
  static ProcessHold* const hold = new ProcessHold();  // outlives static objects
  return *hold;
}

}  // namespace

StoreLock::StoreLock() {
  ProcessHold& hold = process_hold();
  hold.mutex.lock();
  if (hold.depth == 0) {
    std::string path = lock_path();
    if (!hold.lock || hold.path != path || !hold.lock->take_again()) {
      hold.lock.reset();
      status_ = host::file_system().lock_file(path, hold.lock);
      hold.path = std::move(path);
    }
    if (!status_) {
      hold.mutex.unlock();
      return;
    }
  }
  ++hold.depth;
}

StoreLock::~StoreLock() {
  if (!status_) return;
  ProcessHold& hold = process_hold();
  if (--hold.depth == 0 && !hold.lock->release()) hold.lock.reset();
  hold.mutex.unlock();
}

void apply_changes(host::IniFile& file, std::span<const KeyChange> changes) {
  for (const KeyChange& change : changes) {
    switch (change.kind) {
      case KeyChange::Kind::set: file.update(change.section, change.key, change.value); break;
      case KeyChange::Kind::remove: file.delete_key(change.section, change.key); break;
      case KeyChange::Kind::add:
        if (host::is_empty(file.get(change.section, change.key))) {
          file.update(change.section, change.key, change.value);
        }
        break;
    }
  }
}

host::Status save_merged(std::string_view path, const host::IniFile& loaded,
                         std::span<const KeyChange> earlier, std::span<const KeyChange> more,
                         host::WriteOptions options, host::IniFile* merged) {
  StoreLock lock;
  if (!lock) return lock.status();
  host::FileSystem& fs = host::file_system();
  host::IniFile current;
  current.trim = false;
  std::string bytes;
  if (host::Status read = fs.read_file(path, bytes); !read) {
    if (fs.path_exists(path)) return read;
    bytes = loaded.save_to_string();
  }
  current.load_from_string(bytes);
  apply_changes(current, earlier);
  apply_changes(current, more);
  options.regular_only = true;
  host::Status saved = current.save(path, options);
  if (saved && merged) *merged = std::move(current);
  return saved;
}

}  // namespace tlumacz::engine
