// The Windows file system's operations for a store that processes share:
// appends that know their file by its index, and the LockFileEx lock, taken
// on a lock file opened for reading and waited for until a deadline.
#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

#include "host/windows/file_system.hpp"
#include "host/windows/native.hpp"

namespace tlumacz::host {

using windows::failure;
using windows::Handle;
using windows::native_path;
using windows::utf8_of;

namespace {

// The file at path opened for appending (and reading its last byte), with
// its identity and size; fails for anything but a regular file.
struct AppendTarget {
  Handle file;
  std::uint64_t id = 0;
  std::uint64_t size = 0;
};

Status open_append_target(const std::wstring& path, AppendTarget& target) {
  target.file.reset(CreateFileW(path.c_str(), GENERIC_READ | FILE_APPEND_DATA,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!target.file.valid()) return failure("cannot open", path, GetLastError());
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(target.file.get()) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(target.file.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return failure("cannot append to", path, ERROR_BAD_FILE_TYPE);
  }
  const std::uint64_t index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  target.id = index ^ (static_cast<std::uint64_t>(info.dwVolumeSerialNumber) << 40);
  target.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return {};
}

// Appends make()'s bytes at the end of the opened file.
Status append_to(AppendTarget& target, const std::wstring& path, const AppendMaker& make,
                 std::uint64_t* size_after) {
  AppendPoint at{target.size, true, target.id};
  if (target.size > 0) {
    OVERLAPPED last_byte{};
    last_byte.Offset = static_cast<DWORD>((target.size - 1) & 0xFFFFFFFFu);
    last_byte.OffsetHigh = static_cast<DWORD>((target.size - 1) >> 32);
    char last = 0;
    DWORD got = 0;
    if (!ReadFile(target.file.get(), &last, 1, &got, &last_byte) || got != 1) {
      return failure("cannot read", path, GetLastError());
    }
    at.at_line_start = last == '\n';
  }
  const std::string data = make(at);
  std::size_t written = 0;
  while (written < data.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size() - written, 1u << 30));
    DWORD count = 0;
    if (!WriteFile(target.file.get(), data.data() + written, chunk, &count, nullptr) || count == 0) {
      return failure("cannot append to", path, count == 0 ? ERROR_WRITE_FAULT : GetLastError());
    }
    written += count;
  }
  if (size_after) *size_after = target.size + data.size();
  return {};
}

class WindowsAppender : public FileAppender {
 public:
  WindowsAppender(std::wstring path, std::uint64_t id, std::uint64_t size)
      : path_(std::move(path)), id_(id), size_(size) {}
  std::uint64_t file_id() const override { return id_; }
  std::uint64_t opened_size() const override { return size_; }
  Status append(const AppendMaker& make, std::uint64_t* size_after) override {
    AppendTarget target;
    if (Status opened = open_append_target(path_, target); !opened) return opened;
    if (target.id != id_) {
      return Status::Error("cannot append to \"" + utf8_of(path_) + "\": the file was replaced");
    }
    return append_to(target, path_, make, size_after);
  }

 private:
  std::wstring path_;
  std::uint64_t id_;
  std::uint64_t size_;
};

}  // namespace

Status WindowsFileSystem::append_file(std::string_view path, const AppendMaker& make,
                                      std::uint64_t* size_after) {
  std::wstring native;
  if (Status converted = native_path(path, native); !converted) return converted;
  AppendTarget target;
  if (Status opened = open_append_target(native, target); !opened) return opened;
  return append_to(target, native, make, size_after);
}

Status WindowsFileSystem::open_appender(std::string_view path,
                                        std::unique_ptr<FileAppender>& appender) {
  appender.reset();
  std::wstring native;
  if (Status converted = native_path(path, native); !converted) return converted;
  AppendTarget target;
  if (Status opened = open_append_target(native, target); !opened) return opened;
  appender = std::make_unique<WindowsAppender>(native, target.id, target.size);
  return {};
}

namespace {

// A LockFileEx lock on an open lock file, released with the handle.
class WindowsFileLock : public FileLock {
 public:
  explicit WindowsFileLock(HANDLE file) : file_(file) {}
  ~WindowsFileLock() override {
    OVERLAPPED whole{};
    UnlockFileEx(file_.get(), 0, MAXDWORD, MAXDWORD, &whole);
  }

 private:
  Handle file_;
};

// Opens the lock file for reading only, the link itself when it is one (so
// that it is refused, not followed); made when missing, with the folder's
// inherited permissions.
Status open_lock_file(const std::wstring& native, Handle& file) {
  file.reset(CreateFileW(native.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.valid()) return failure("cannot open the lock file", native, GetLastError());
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file.get(), &info)) return failure("cannot lock", native, GetLastError());
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    return Status::Error("cannot lock \"" + utf8_of(native) +
                         "\": the lock file is a symbolic link, which is not followed");
  }
  if (GetFileType(file.get()) != FILE_TYPE_DISK || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return Status::Error("cannot lock \"" + utf8_of(native) + "\": the lock file is not a regular file");
  }
  return {};
}

}  // namespace

// The whole file, also bytes beyond its end; tried again with short sleeps
// until the deadline while another handle has it.
Status WindowsFileSystem::lock_file(std::string_view path, std::unique_ptr<FileLock>& lock,
                                    LockDeadline deadline) {
  lock.reset();
  std::wstring native;
  if (Status converted = native_path(path, native); !converted) return converted;
  Handle file;
  if (Status opened = open_lock_file(native, file); !opened) return opened;
  DWORD pause = 1;
  for (;;) {
    OVERLAPPED whole{};
    if (LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                   MAXDWORD, &whole)) {
      break;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) return failure("cannot lock", native, error);
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      return Status::Error("cannot lock \"" + utf8_of(native) + "\": another program holds it");
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    Sleep(static_cast<DWORD>(std::min<long long>(pause, left + 1)));
    pause = std::min<DWORD>(pause * 2, 10);
  }
  HANDLE handle = file.get();
  file.release();
  lock = std::make_unique<WindowsFileLock>(handle);
  return {};
}

}  // namespace tlumacz::host
