// The host's file system on Windows: host paths handed to the wide-character
// API, listings checked against their masks, and replacing writes through a
// flushed temporary file.
#include "host/windows_file_system.hpp"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

#include "host/charset.hpp"

namespace tlumacz::host {
namespace {

// UTF-8 of a UTF-16 text, for names and the causes of failures.
std::string utf8_of(std::wstring_view text) {
  // The conversion call fails for a length of 0, so empty text returns early.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The first call only measures. The explicit length keeps a closing NUL out of the count: "ż" is
  // one UTF-16 unit, needed is 2, and out gets exactly 2 bytes.
  const int needed = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::string out(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), needed, nullptr, nullptr);
  return out;
}

// The platform's text for an error code, in UTF-8, without the line break.
std::string error_text(DWORD error) {
  wchar_t* buffer = nullptr;
  // No arguments are passed, so inserts such as %1 must be left as they are. With ALLOCATE_BUFFER
  // the call stores the address of its own buffer in the pointer, hence the cast.
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n > 0 && buffer ? std::wstring(buffer, n) : std::wstring();
  // The text is a copy by now; the buffer belongs to this function and must go back with
  // LocalFree.
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.pop_back();
  }
  std::string cause = utf8_of(text);
  // The code is still reported when the platform has no English text for it: "error (1234)".
  if (cause.empty()) cause = "error";
  return cause + " (" + std::to_string(error) + ")";
}

// Takes the code as an argument instead of asking for the last error, because the calls that build
// the text can change it. A missing file reads: cannot open "C:\a.txt": The system cannot find the
// file specified. (2)
Status failure(std::string_view what, const std::wstring& path, DWORD error) {
  return Status::Error(std::string(what) + " \"" + utf8_of(path) + "\": " + error_text(error));
}

// The UTF-16 path of a host path, with "/" written as "\".
Status native_path(std::string_view host_path, std::wstring& path) {
  // Emptied first, so that no failure below leaves an earlier path in place.
  path.clear();
  // The API ends a path at its first NUL, so "a\0b" would quietly name "a".
  if (host_path.find('\0') != std::string_view::npos) {
    return Status::Error("a file name holds a NUL character");
  }
  std::string utf8;
  if (Status converted = to_utf8(host_path, utf8); !converted) return converted;
  if (!utf8.empty()) {
    const int size = static_cast<int>(utf8.size());
    // Invalid UTF-8 makes the call return 0 instead of putting in replacement characters, which
    // could name a different file.
    const int needed = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (needed <= 0) return Status::Error("a file name cannot be written in UTF-16");
    path.resize(static_cast<std::size_t>(needed));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, path.data(), needed);
  }
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return {};
}

// This value has every bit set, so it would pass any test for a single attribute. Compare with it
// before testing bits.
constexpr DWORD kNoAttributes = INVALID_FILE_ATTRIBUTES;
// The attributes that a replaced file passes on to its successor.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// How long a replacing write waits for other processes to close the file.
constexpr DWORD kBusyWait = 5000;
// Both times are in milliseconds: 5000 / 2 allows up to 2500 pauses.
constexpr DWORD kBusyPause = 2;

// The errors of a move over a file that another process has open.
bool is_busy(DWORD error) {
  // Access denied can also be a lasting refusal, which cannot be told apart here; such a move
  // fails only after the whole wait.
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
         error == ERROR_LOCK_VIOLATION;
}

// An empty path counts as missing without asking the platform. For a symbolic link the answer
// describes the link, not the file it leads to.
DWORD attributes(const std::wstring& path) {
  return path.empty() ? kNoAttributes : GetFileAttributesW(path.c_str());
}

// Not the opposite of is_file: both are false for a path that has no attributes.
bool is_directory(DWORD attributes) {
  return attributes != kNoAttributes && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool is_file(DWORD attributes) {
  return attributes != kNoAttributes && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The directory part of a path, with its trailing separator ("" for none).
std::wstring directory_of(const std::wstring& path) {
  // native_path has already turned "/" into "\". The colon matters for drive-relative paths:
  // "C:\a\b.txt" gives "C:\a\", "C:b.txt" gives "C:" and "b.txt" gives "".
  const std::size_t separator = path.find_last_of(L"\\:");
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

// An open handle, closed when it goes.
class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~Handle() { close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Takes ownership of the new handle; the one held before is closed first.
  void reset(HANDLE handle) {
    close();
    handle_ = handle;
  }
  // Gives up the handle without closing it.
  void release() { handle_ = INVALID_HANDLE_VALUE; }
  // False, with the last error set, when closing fails.
  bool close() {
    if (!valid()) return true;
    const BOOL closed = CloseHandle(handle_);
    // Marked invalid even when closing failed, so that the destructor does not close the same
    // value twice.
    handle_ = INVALID_HANDLE_VALUE;
    return closed != 0;
  }

 private:
  HANDLE handle_;
};

// Kept apart from Handle because a search handle must be closed with FindClose, not CloseHandle.
class FindHandle {
 public:
  explicit FindHandle(HANDLE handle) : handle_(handle) {}
  ~FindHandle() {
    if (valid()) FindClose(handle_);
  }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// The final path of an open file: symbolic links followed, every name as it
// is on disk. Empty when the platform cannot tell.
std::wstring final_path(HANDLE file) {
  const DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
  // With no buffer the call returns the size including the closing NUL, while the second call
  // returns the length without it. For "\\?\C:\a.txt" needed is 13 and n is 12. If n is not below
  // needed, the path grew between the calls and the buffer does not hold it.
  const DWORD needed = GetFinalPathNameByHandleW(file, nullptr, 0, flags);
  if (needed == 0) return {};
  std::wstring path(needed, L'\0');
  const DWORD n = GetFinalPathNameByHandleW(file, path.data(), needed, flags);
  if (n == 0 || n >= needed) return {};
  path.resize(n);
  return path;
}

// The UTF-16 text of a host name; false when it cannot be converted.
bool wide_name(std::string_view host_name, std::wstring& name) {
  // Goes through native_path, so "/" also becomes "\" and a name with a NUL is refused.
  return native_path(host_name, name).ok();
}

// The temporary file of a replacing write; removed when it goes, unless it
// has become the file.
struct TemporaryFile {
  std::wstring path;
  Handle file;
  // Set only once the move has succeeded; until then each early return of the write deletes the
  // file.
  bool moved = false;

  ~TemporaryFile() {
    // The file was opened without sharing, so it could not be deleted while this handle is still
    // open.
    file.close();
    if (!moved && !path.empty()) DeleteFileW(path.c_str());
  }
};

// Creates the file in the target's own directory, so that the later move stays on one volume. On
// success temporary owns both the open handle and the name.
Status create_temporary(const std::wstring& directory, TemporaryFile& temporary) {
  // Shared by all threads of the process, while the process id keeps processes apart. The first
  // name tried in process 1234 is ".tlumacz-1234-0.tmp".
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring path = directory + L".tlumacz-" + std::to_wstring(GetCurrentProcessId()) +
                              L"-" + std::to_wstring(counter++) + L".tmp";
    // CREATE_NEW refuses a name that exists, so a leftover file is never overwritten; the loop
    // goes on to the next number. Share mode 0 keeps others from opening the file while it is
    // being filled.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      // Stored only after the file was created here, because the destructor deletes whatever path
      // names.
      temporary.path = path;
      temporary.file.reset(file);
      return {};
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      return failure("cannot create a temporary file in", directory.empty() ? L"." : directory, error);
    }
  }
  // Reached only when all 100 names were taken; any other error has returned at once.
  return failure("cannot create a temporary file in", directory, ERROR_FILE_EXISTS);
}

}  // namespace

Status WindowsFileSystem::create_directory(std::string_view path) {
  std::wstring native;
  if (Status converted = native_path(path, native); !converted) return converted;
  if (CreateDirectoryW(native.c_str(), nullptr)) return {};
  // Saved before attributes() is called, which can change the last error. A plain file of the same
  // name is still a failure.
  const DWORD error = GetLastError();
  if (is_directory(attributes(native))) return {};  // there already, or made meanwhile
  return failure("cannot create directory", native, error);
}

bool WindowsFileSystem::file_exists(std::string_view path) {
  std::wstring native;
  // A path that cannot be converted counts as not existing. So does a directory.
  return native_path(path, native) && is_file(attributes(native));
}

bool WindowsFileSystem::path_exists(std::string_view path) {
  std::wstring native;
  if (!native_path(path, native) || native.empty()) return false;
  if (attributes(native) != kNoAttributes) return true;
  // A device has no attributes but opens.
  Handle device(CreateFileW(native.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return device.valid();
}

std::vector<std::string> WindowsFileSystem::list_files(std::string_view path_mask) {
  const std::size_t separator = path_mask.find_last_of("\\/");
  const std::string_view mask =
      separator == std::string_view::npos ? path_mask : path_mask.substr(separator + 1);
  std::wstring native;
  if (!native_path(path_mask, native)) return {};

  WIN32_FIND_DATAW found;
  FindHandle find(FindFirstFileExW(native.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                   nullptr, 0));
  // No match, a missing directory and a refused search all give an empty list.
  if (!find.valid()) return {};
  std::vector<std::pair<std::wstring, std::string>> matched;  // native name, host name
  // The opening call has already delivered the first entry, so the body runs before FindNextFileW.
  // A continue still goes through the loop's condition and so moves on to the next entry.
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::string host_name;
    // A name that the host character set cannot hold is left out, since the program could not pass
    // it back to open the file.
    if (!from_utf8(utf8_of(found.cFileName), host_name)) continue;
    // The platform matched the short name too ("x.inix" as "X~1.INI").
    if (!mask_matches(mask, host_name)) continue;
    matched.emplace_back(found.cFileName, std::move(host_name));
  } while (FindNextFileW(find.get(), &found));
  // The platform promises no order. Sorting by UTF-16 units makes it fixed and puts "B.ini" before
  // "a.ini".
  std::sort(matched.begin(), matched.end());
  std::vector<std::string> names;
  names.reserve(matched.size());
  for (auto& [native_name, host_name] : matched) names.push_back(std::move(host_name));
  return names;
}

Status WindowsFileSystem::read_file(std::string_view path, std::string& content) {
  content.clear();
  std::wstring native;
  if (Status converted = native_path(path, native); !converted) return converted;
  Handle file(CreateFileW(native.c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return failure("cannot open", native, GetLastError());
  // Refuses consoles, pipes and other devices, where a read could wait without end.
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return failure("cannot read", native, ERROR_BAD_FILE_TYPE);
  LARGE_INTEGER size;
  // The size only saves reallocations. The loop reads until a read returns 0 bytes, so a file that
  // grows or shrinks meanwhile is still read to its end.
  if (GetFileSizeEx(file.get(), &size)) content.reserve(static_cast<std::size_t>(size.QuadPart));
  char buffer[64 * 1024];
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &count, nullptr)) {
      const DWORD error = GetLastError();
      // Drops the part already read, so a failure never hands out half a file. The error was saved
      // first.
      content.clear();
      return failure("cannot read", native, error);
    }
    if (count == 0) return {};
    content.append(buffer, count);
  }
}

Status WindowsFileSystem::write_file(std::string_view path, std::string_view data,
                                     WriteOptions options) {
  std::wstring target;
  if (Status converted = native_path(path, target); !converted) return converted;
  const DWORD existing = attributes(target);
  if (is_directory(existing)) return failure("cannot replace", target, ERROR_DIRECTORY);
  bool exists = existing != kNoAttributes;
  {
    // Access 0 asks only to identify the file, not to read or write it, and so gets along with
    // other processes that have it open.
    Handle current(CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (current.valid() && GetFileType(current.get()) != FILE_TYPE_DISK) {
      // The probing handle goes first, as a device may allow only one open handle at a time.
      current.close();
      return write_device(target, data, options);
    }
    // Replace the file that the path leads to, under the name it has.
    if (current.valid()) {
      exists = true;
      // For a symbolic link this makes the target the file behind it, so the move replaces that
      // file and the link stays. If no final path can be told, the path as given is used.
      if (std::wstring final = final_path(current.get()); !final.empty()) target = std::move(final);
    }
  }

  // A read-only file is not to be replaced; the platform would refuse the move.
  if (exists && (attributes(target) & FILE_ATTRIBUTE_READONLY)) {
    return failure("cannot replace", target, ERROR_ACCESS_DENIED);
  }

  TemporaryFile temporary;
  if (Status created = create_temporary(directory_of(target), temporary); !created) return created;
  std::size_t written = 0;
  // One call may write less than asked, so the loop continues from what was written. Empty data
  // skips it and leaves an empty file.
  while (written < data.size()) {
    std::size_t count = 0;
    if (!write_some(temporary.file.get(), data.data() + written, data.size() - written, count)) {
      return failure("cannot write", temporary.path, GetLastError());
    }
    // A successful call that wrote nothing would otherwise repeat for ever.
    if (count == 0) return failure("cannot write", temporary.path, ERROR_WRITE_FAULT);
    written += count;
  }
  // The content must reach the disk before the move gives it the final name, or a crash could
  // leave that name on incomplete data.
  if (options.sync && !flush_file(temporary.file.get())) {
    return failure("cannot flush", temporary.path, GetLastError());
  }
  // Must come before the move: the handle allows no sharing, so the platform would refuse to
  // rename the file while it is open.
  if (!temporary.file.close()) return failure("cannot write", temporary.path, GetLastError());
  // The new file keeps the old one's attributes, such as hidden.
  if (exists) {
    // Set before the move, so that the file never appears under its final name without them.
    // Failing to set them does not stop the write.
    if (const DWORD kept = attributes(target) & kKeptAttributes; kept != 0) {
      SetFileAttributesW(temporary.path.c_str(), kept);
    }
  }

  // While another process has the file open the platform refuses to move
  // over it; such a reader lets go within moments.
  DWORD error = ERROR_SUCCESS;
  // Tries at 0, 2, 4 and so on up to 5000, which is at most 2501 moves. waited adds up the pauses
  // asked for; Sleep can take longer, so the real wait can be longer too. An error that is not a
  // busy one ends the loop at once.
  for (DWORD waited = 0;; waited += kBusyPause) {
    if (move_file(temporary.path, target, options.sync)) break;
    error = GetLastError();
    if (!is_busy(error) || waited >= kBusyWait) return failure("cannot replace", target, error);
    Sleep(kBusyPause);
  }
  // The temporary name is gone now, so the destructor has nothing to delete.
  temporary.moved = true;
  return {};
}

// Writes straight to the device, since a device cannot be replaced by a renamed file. A failure
// midway leaves the earlier bytes written. With regular_only set, the device is not even opened.
Status WindowsFileSystem::write_device(const std::wstring& device, std::string_view data,
                                       WriteOptions options) {
  if (options.regular_only) return failure("cannot replace", device, ERROR_BAD_FILE_TYPE);
  Handle file(CreateFileW(device.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return failure("cannot open", device, GetLastError());
  std::size_t written = 0;
  while (written < data.size()) {
    std::size_t count = 0;
    if (!write_some(file.get(), data.data() + written, data.size() - written, count) || count == 0) {
      return failure("cannot write", device, count == 0 ? ERROR_WRITE_FAULT : GetLastError());
    }
    written += count;
  }
  return {};
}

namespace {

// The file at path opened for appending (and reading its last byte), with
// its identity and size; fails for anything but a regular file.
struct AppendTarget {
  Handle file;
  std::uint64_t id = 0;
  std::uint64_t size = 0;
};

// FILE_APPEND_DATA without the general write right makes each write land at the current end of the
// file, whatever the file position is. The read right is for the last byte. OPEN_EXISTING means
// that appending never creates a file.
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
  // Mixes volume and file index into one number: the serial's low 24 bits land in bits 40 to 63.
  // It serves to compare files, not to get either part back.
  target.id = index ^ (static_cast<std::uint64_t>(info.dwVolumeSerialNumber) << 40);
  target.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  return {};
}

// Appends make()'s bytes at the end of the opened file.
Status append_to(AppendTarget& target, const std::wstring& path, const AppendMaker& make,
                 std::uint64_t* size_after) {
  // An empty file counts as being at the start of a line, so no byte is read for it.
  AppendPoint at{target.size, true, target.id};
  if (target.size > 0) {
    OVERLAPPED last_byte{};
    // The OVERLAPPED offset picks the position without a seek, split into two 32-bit halves. For a
    // size of 4294967297 the last byte is at 4294967296, giving Offset 0 and OffsetHigh 1.
    last_byte.Offset = static_cast<DWORD>((target.size - 1) & 0xFFFFFFFFu);
    last_byte.OffsetHigh = static_cast<DWORD>((target.size - 1) >> 32);
    char last = 0;
    DWORD got = 0;
    if (!ReadFile(target.file.get(), &last, 1, &got, &last_byte) || got != 1) {
      return failure("cannot read", path, GetLastError());
    }
    at.at_line_start = last == '\n';
  }
  // make runs only now, with the file open, because its bytes may depend on the size, the line
  // start and the identity found above.
  const std::string data = make(at);
  std::size_t written = 0;
  while (written < data.size()) {
    // WriteFile takes a 32-bit count, so larger data goes out in pieces of at most 1 GiB.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size() - written, 1u << 30));
    DWORD count = 0;
    if (!WriteFile(target.file.get(), data.data() + written, chunk, &count, nullptr) || count == 0) {
      return failure("cannot append to", path, count == 0 ? ERROR_WRITE_FAULT : GetLastError());
    }
    written += count;
  }
  // Counted from the size found on opening, so it is the file's true size only if nobody else
  // appended in between. It is left alone on failure.
  if (size_after) *size_after = target.size + data.size();
  return {};
}

// Remembers the path and identity but holds no handle: each append opens the file anew and closes
// it again. Other processes can therefore rename or delete the file between appends.
class WindowsAppender : public FileAppender {
 public:
  WindowsAppender(std::wstring path, std::uint64_t id, std::uint64_t size)
      : path_(std::move(path)), id_(id), size_(size) {}
  std::uint64_t file_id() const override { return id_; }
  // The size when the appender was made; later appends do not change it.
  std::uint64_t opened_size() const override { return size_; }
  Status append(const AppendMaker& make, std::uint64_t* size_after) override {
    AppendTarget target;
    if (Status opened = open_append_target(path_, target); !opened) return opened;
    // The path may lead to another file by now. Its identity is compared before make is called or
    // a byte is written.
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
  // Emptied first, so that a failure leaves the caller without an earlier appender.
  appender.reset();
  std::wstring native;
  if (Status converted = native_path(path, native); !converted) return converted;
  AppendTarget target;
  if (Status opened = open_append_target(native, target); !opened) return opened;
  // Only the identity and size are passed on; the handle in target closes on return.
  appender = std::make_unique<WindowsAppender>(native, target.id, target.size);
  return {};
}

Status WindowsFileSystem::delete_file(std::string_view path) {
  std::wstring native;
  if (Status converted = native_path(path, native); !converted) return converted;
  if (DeleteFileW(native.c_str())) return {};
  const DWORD error = GetLastError();
  // A file that is already gone, or whose directory is missing, counts as deleted.
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
  return failure("cannot delete", native, error);
}

namespace {

// A LockFileEx lock on an open lock file, released with the handle.
class WindowsFileLock : public FileLock {
 public:
  // Takes over a handle that must already hold the lock.
  explicit WindowsFileLock(HANDLE file) : file_(file) {}
  ~WindowsFileLock() override {
    // Names the same range as lock_file: offset 0 and the greatest length. The handle is still
    // open here, as file_ is destroyed after this body.
    OVERLAPPED whole{};
    UnlockFileEx(file_.get(), 0, MAXDWORD, MAXDWORD, &whole);
  }

 private:
  Handle file_;
};

}  // namespace

// Waits without a time limit. The lock belongs to the handle, not to the process, so a second call
// for the same path waits even in the same thread; a caller must let go of its lock before asking
// again. The lock file is made when missing and stays after the lock is released.
Status WindowsFileSystem::lock_file(std::string_view path, std::unique_ptr<FileLock>& lock) {
  lock.reset();
  std::wstring native;
  if (Status converted = native_path(path, native); !converted) return converted;
  Handle file(CreateFileW(native.c_str(), GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return failure("cannot open the lock file", native, GetLastError());
  // The whole file, also bytes beyond its end; waits while another handle has it.
  OVERLAPPED whole{};
  if (!LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
    return failure("cannot lock", native, GetLastError());
  }
  // Ownership moves to the lock object. Without release() the local Handle would close the file on
  // return and the lock would end with it.
  HANDLE handle = file.get();
  file.release();
  lock = std::make_unique<WindowsFileLock>(handle);
  return {};
}

// Compares UTF-16 units without regard to case and independent of the user's language. Slashes are
// made alike first, so "Data/A.ini" equals "data\a.INI". The names are only compared as text, not
// looked up on disk. If either cannot be converted, the general comparison decides.
bool WindowsFileSystem::same_name(std::string_view a, std::string_view b) {
  std::wstring wide_a, wide_b;
  if (!wide_name(a, wide_a) || !wide_name(b, wide_b)) return FileSystem::same_name(a, b);
  return CompareStringOrdinal(wide_a.data(), static_cast<int>(wide_a.size()), wide_b.data(),
                              static_cast<int>(wide_b.size()), TRUE) == CSTR_EQUAL;
}

// Makes a single write of at most 1 GiB, so callers must loop: 2.5 GiB takes at least three calls.
// Without the limit, a size of 4 GiB would become 0 in a DWORD. On failure the last error is left
// for the caller to read.
bool WindowsFileSystem::write_some(void* file, const char* data, std::size_t size,
                                   std::size_t& written) {
  const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  DWORD count = 0;
  const BOOL ok = WriteFile(static_cast<HANDLE>(file), data, chunk, &count, nullptr);
  written = count;
  return ok != 0;
}

bool WindowsFileSystem::flush_file(void* file) {
  return FlushFileBuffers(static_cast<HANDLE>(file)) != 0;
}

// Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a slow copy
// that others could see half done. With sync the call returns only once the move has reached the
// disk.
bool WindowsFileSystem::move_file(const std::wstring& from, const std::wstring& to, bool sync) {
  DWORD flags = MOVEFILE_REPLACE_EXISTING;
  if (sync) flags |= MOVEFILE_WRITE_THROUGH;
  return MoveFileExW(from.c_str(), to.c_str(), flags) != 0;
}

std::unique_ptr<FileSystem> make_native_file_system() {
  return std::make_unique<WindowsFileSystem>();
}

}  // namespace tlumacz::host
