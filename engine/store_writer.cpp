// The store lock, shared within the process, and the merging save.
#include "engine/store_writer.hpp"

#include <atomic>
#include <mutex>
#include <utility>

#include "engine/store_index.hpp"
#include "engine/store_paths.hpp"
#include "host/charset.hpp"
#include "host/value.hpp"

namespace tlumacz::engine {
namespace {

// The process's hold on the store lock: taken by the outermost StoreLock.
// Between holds the lock file stays open (released), so that taking the lock
// again costs a system call, not an open.
struct ProcessHold {
  // Recursive, so the thread that holds the lock can make further StoreLocks while other threads
  // block here. It also guards the other fields, which are touched only while it is held.
  std::recursive_mutex mutex;
  int depth = 0;
  std::unique_ptr<host::FileLock> lock;
  std::string path;  // of the lock file that lock holds open
};

ProcessHold& process_hold() {
  static ProcessHold* const hold = new ProcessHold();  // outlives static objects
  return *hold;
}

std::atomic<std::chrono::milliseconds::rep> lock_wait_ms{10'000};

}  // namespace

std::chrono::milliseconds store_lock_wait() { return std::chrono::milliseconds(lock_wait_ms.load()); }

void set_store_lock_wait(std::chrono::milliseconds wait) { lock_wait_ms.store(wait.count()); }

StoreLock::StoreLock() : StoreLock(store_root()) {}

StoreLock::StoreLock(std::string_view root) : StoreLock(root, store_lock_wait()) {}

StoreLock::StoreLock(std::string_view root, std::chrono::milliseconds wait) {
  // Refused before the mutex is taken: the failed status makes the destructor return without
  // unlocking or lowering depth.
  if (std::string refusal = store_root_refusal(root); !refusal.empty()) {
    std::string cause;
    if (!host::to_utf8(refusal, cause)) cause = std::move(refusal);
    status_ = host::Status::Error(cause);
    return;
  }
  ProcessHold& hold = process_hold();
  hold.mutex.lock();
  if (hold.depth == 0) {
    std::string path = lock_path(root);
    // One deadline serves both attempts below, so a failed take_again followed by lock_file
    // doesn't start the wait afresh.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // The kept file is used again only if its path matches; a changed root or a failed retake
    // drops it and opens the lock file anew.
    if (!hold.lock || hold.path != path || !hold.lock->take_again(deadline)) {
      hold.lock.reset();
      status_ = host::file_system().lock_file(path, hold.lock, deadline);
      hold.path = std::move(path);
    }
    if (!status_) {
      // The destructor skips a failed lock, so the mutex has to be let go here or other threads
      // would block for good.
      hold.mutex.unlock();
      return;
    }
  }
  ++hold.depth;
}

StoreLock::~StoreLock() {
  if (!status_) return;
  ProcessHold& hold = process_hold();
  // With two nested locks depth goes 2, 1, 0, and only the last step releases the file lock. If
  // releasing fails, the object is dropped and the next hold opens the file again.
  if (--hold.depth == 0 && !hold.lock->release()) hold.lock.reset();
  hold.mutex.unlock();
}

void apply_changes(host::IniFile& file, std::span<const KeyChange> changes) {
  for (const KeyChange& change : changes) {
    switch (change.kind) {
      case KeyChange::Kind::set: file.update(change.section, change.key, change.value); break;
      case KeyChange::Kind::remove: file.delete_key(change.section, change.key); break;
      case KeyChange::Kind::add:
        // A key present with an empty value counts as absent, so add fills it; a value already
        // there stays.
        if (host::is_empty(file.get(change.section, change.key))) {
          file.update(change.section, change.key, change.value);
        }
        break;
    }
  }
}

namespace {

std::string quoted_path(std::string_view host_path) {
  std::string utf8;
  if (!host::to_utf8(host_path, utf8)) utf8 = std::string(host_path);
  return "\"" + utf8 + "\"";
}

}  // namespace

SaveOutcome save_merged(std::string_view path, const host::IniFile& loaded,
                        std::span<const KeyChange> earlier, std::span<const KeyChange> more,
                        host::WriteOptions options, WhenMissing missing, host::IniFile* merged) {
  // Held until return, so the read, the merge and the write form one step for every process that
  // takes this lock.
  StoreLock lock;
  if (!lock) return {lock.status()};
  host::FileSystem& fs = host::file_system();
  std::string bytes;
  if (host::Status read = fs.read_file(path, bytes); !read) {
    // A file that exists but fails to read must not pass for a missing one, or loaded would
    // replace its contents.
    if (fs.path_exists(path)) return {read, true};
    if (missing == WhenMissing::refuse) {
      return {host::Status::Error(quoted_path(path) + " is gone: another program deleted it"), true};
    }
    bytes = loaded.save_to_string();
  } else if (std::string cause = host::IniFile::unreadable_cause(bytes); !cause.empty()) {
    return {host::Status::Error(quoted_path(path) + " is left as it is, since it cannot be read whole: " +
                                cause),
            true};
  }
  host::IniFile current;
  current.trim = false;
  current.load_from_string(bytes);
  apply_changes(current, earlier);
  // Order matters: if earlier sets a key and more removes it, the key is gone from the saved file.
  apply_changes(current, more);
  options.regular_only = true;
  options.follow_links = false;
  options.shared_folder = true;
  const std::string text = current.save_to_string();
  host::Status saved = fs.write_file(path, text, options);
  if (saved) index_saved_file(path, text);
  // Filled only after a successful write, so a failed save leaves the caller's object as it was.
  if (saved && merged) *merged = std::move(current);
  return {saved};
}

}  // namespace tlumacz::engine
