// The host's file system on Windows: host paths handed to the wide-character
// API, listings checked against their masks, and replacing writes through a
// flushed temporary file (the steps of host/replacing_write.hpp). Appends
// and the lock: file_append.cpp.
#include "host/windows/file_system.hpp"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "host/charset.hpp"
#include "host/replacing_write.hpp"
#include "host/windows/native.hpp"

namespace tlumacz::host {

using windows::failure;
using windows::Handle;
using windows::native_path;
using windows::utf8_of;

namespace {

constexpr DWORD kNoAttributes = INVALID_FILE_ATTRIBUTES;
// The attributes that a replaced file passes on to its successor.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// How long a replacing write waits for other processes to close the file.
constexpr DWORD kBusyWait = 5000;
constexpr DWORD kBusyPause = 2;

// The errors of a move over a file that another process has open.
bool is_busy(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
         error == ERROR_LOCK_VIOLATION;
}

DWORD attributes(const std::wstring& path) {
  return path.empty() ? kNoAttributes : GetFileAttributesW(path.c_str());
}

bool is_directory(DWORD attributes) {
  return attributes != kNoAttributes && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool is_file(DWORD attributes) {
  return attributes != kNoAttributes && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The directory part of a path, with its trailing separator ("" for none).
std::wstring directory_of(const std::wstring& path) {
  const std::size_t separator = path.find_last_of(L"\\:");
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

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
  return native_path(host_name, name).ok();
}

// This machine's name, which the names of its temporary files carry, so that
// machines sharing a directory leave each other's files alone.
const std::wstring& machine_name() {
  static const std::wstring name = [] {
    wchar_t buffer[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    return GetComputerNameW(buffer, &size) ? std::wstring(buffer, size) : std::wstring(L"windows");
  }();
  return name;
}

constexpr std::wstring_view kTemporaryPrefix = L".tlumacz-";
constexpr std::wstring_view kTemporarySuffix = L".tmp";

// The process of this machine whose temporary file name is, or 0 when the
// name is not of that form: ".tlumacz-" machine "-" process "-" number ".tmp".
DWORD temporary_owner(std::wstring_view name) {
  if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) return 0;
  name = name.substr(kTemporaryPrefix.size(), name.size() - kTemporaryPrefix.size() - kTemporarySuffix.size());
  const std::size_t last = name.rfind(L'-');
  if (last == std::wstring_view::npos || last == 0) return 0;
  const std::size_t before = name.rfind(L'-', last - 1);
  if (before == std::wstring_view::npos || name.substr(0, before) != machine_name()) return 0;
  const std::wstring process(name.substr(before + 1, last - before - 1));
  if (process.empty() || process.find_first_not_of(L"0123456789") != std::wstring::npos) return 0;
  return static_cast<DWORD>(std::wcstoul(process.c_str(), nullptr, 10));
}

bool process_is_gone(DWORD process) {
  HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, process);
  if (!handle) return GetLastError() == ERROR_INVALID_PARAMETER;
  const bool ended = WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
  CloseHandle(handle);
  return ended;
}

// Removes the temporary files that ended processes of this machine left in
// directory; once per directory in the life of this process.
void remove_stale_temporaries(const std::wstring& directory) {
  static std::mutex mutex;
  static std::set<std::wstring> cleaned;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!cleaned.insert(directory).second) return;
  }
  WIN32_FIND_DATAW found;
  const std::wstring mask = directory + std::wstring(kTemporaryPrefix) + L"*";
  FindHandle find(FindFirstFileExW(mask.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                   nullptr, 0));
  if (!find.valid()) return;
  do {
    const DWORD owner = temporary_owner(found.cFileName);
    if (owner != 0 && owner != GetCurrentProcessId() && process_is_gone(owner)) {
      DeleteFileW((directory + found.cFileName).c_str());
    }
  } while (FindNextFileW(find.get(), &found));
}

// sweep: whether directory is where the file itself lies (not the folder of
// a link's target, which is not this program's to clean).
Status create_temporary_file(const std::wstring& directory, std::wstring& temporary_path,
                             Handle& temporary, bool sweep) {
  static std::atomic<unsigned> counter{0};
  if (sweep) remove_stale_temporaries(directory);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring path = directory + std::wstring(kTemporaryPrefix) + machine_name() + L"-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(counter++) + std::wstring(kTemporarySuffix);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      temporary_path = path;
      temporary.reset(file);
      return {};
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      return failure("cannot create a temporary file in", directory.empty() ? L"." : directory, error);
    }
  }
  return failure("cannot create a temporary file in", directory, ERROR_FILE_EXISTS);
}

}  // namespace

Status WindowsFileSystem::create_directory(std::string_view path) {
  std::wstring native;
  if (Status converted = native_path(path, native); !converted) return converted;
  if (CreateDirectoryW(native.c_str(), nullptr)) return {};
  const DWORD error = GetLastError();
  if (is_directory(attributes(native))) return {};  // there already, or made meanwhile
  return failure("cannot create directory", native, error);
}

bool WindowsFileSystem::file_exists(std::string_view path) {
  std::wstring native;
  if (!native_path(path, native) || !is_file(attributes(native))) return false;
  // A device such as "NUL" has attributes of a file too.
  Handle file(CreateFileW(native.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return !file.valid() || GetFileType(file.get()) == FILE_TYPE_DISK;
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
  if (!find.valid()) return {};
  std::vector<std::pair<std::wstring, std::string>> matched;  // native name, host name
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::string host_name;
    if (!from_utf8(utf8_of(found.cFileName), host_name)) continue;
    // The platform matched the short name too ("x.inix" as "X~1.INI").
    if (!mask_matches(mask, host_name)) continue;
    matched.emplace_back(found.cFileName, std::move(host_name));
  } while (FindNextFileW(find.get(), &found));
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
  return read_native(native, content);
}

Status read_native_file(const std::string& native_path, std::string& content, ReadOptions options) {
  content.clear();
  std::wstring native;
  if (Status converted = windows::utf16_path(native_path, native); !converted) return converted;
  return WindowsFileSystem::read_native(native, content, options);
}

Status WindowsFileSystem::read_native(const std::wstring& native, std::string& content,
                                      ReadOptions options) {
  // A link is opened itself when it is not to be followed, and refused.
  const DWORD flags = FILE_ATTRIBUTE_NORMAL | (options.follow_links ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  Handle file(CreateFileW(native.c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, flags, nullptr));
  if (!file.valid()) return failure("cannot open", native, GetLastError());
  // (A file followed to may carry a reparse point of its own, as cloud
  // files do; only an unfollowed link is refused.)
  const DWORD refused = FILE_ATTRIBUTE_DIRECTORY | (options.follow_links ? 0 : FILE_ATTRIBUTE_REPARSE_POINT);
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.get(), &info) ||
      (info.dwFileAttributes & refused) != 0) {
    return failure("cannot read", native, ERROR_BAD_FILE_TYPE);
  }
  LARGE_INTEGER size;
  if (GetFileSizeEx(file.get(), &size)) content.reserve(static_cast<std::size_t>(size.QuadPart));
  char buffer[64 * 1024];
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &count, nullptr)) {
      const DWORD error = GetLastError();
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
  return write_native(std::move(target), data, options);
}

Status write_native_file(const std::string& native_path, std::string_view data, WriteOptions options) {
  std::wstring target;
  if (Status converted = windows::utf16_path(native_path, target); !converted) return converted;
  return WindowsFileSystem().write_native(std::move(target), data, options);
}

Status WindowsFileSystem::write_native(std::wstring target, std::string_view data,
                                       WriteOptions options) {
  const DWORD existing = attributes(target);
  if (is_directory(existing)) return failure("cannot replace", target, ERROR_DIRECTORY);
  bool exists = existing != kNoAttributes;
  const bool link = exists && (existing & FILE_ATTRIBUTE_REPARSE_POINT);
  if (link && !options.follow_links) {
    return Status::Error("cannot write \"" + utf8_of(target) + "\": a symbolic link, which is not followed");
  }
  {
    Handle current(CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (current.valid() && GetFileType(current.get()) != FILE_TYPE_DISK) {
      current.close();
      return write_device(target, data, options);
    }
    // Replace the file that the path leads to, under the name it has.
    if (current.valid()) {
      exists = true;
      if (std::wstring final = final_path(current.get()); !final.empty()) target = std::move(final);
    }
  }

  // A read-only file is not to be replaced; the platform would refuse the move.
  if (exists && (attributes(target) & FILE_ATTRIBUTE_READONLY)) {
    return failure("cannot replace", target, ERROR_ACCESS_DENIED);
  }

  auto steps = std::make_unique<ReplacingSteps>(*this, std::move(target), exists, !link, options.sync);
  return replace_file(std::move(steps), data, {.sync = options.sync});
}

WindowsFileSystem::ReplacingSteps::ReplacingSteps(WindowsFileSystem& fs, std::wstring target,
                                                  bool exists, bool sweep, bool sync)
    : fs_(fs), target_(std::move(target)), exists_(exists), sweep_(sweep), sync_(sync) {}

WindowsFileSystem::ReplacingSteps::~ReplacingSteps() { remove_temporary(); }

Status WindowsFileSystem::ReplacingSteps::create_temporary(bool) {
  return create_temporary_file(directory_of(target_), path_, file_, sweep_);
}

Status WindowsFileSystem::ReplacingSteps::write(std::string_view data) {
  std::size_t written = 0;
  while (written < data.size()) {
    std::size_t count = 0;
    if (!fs_.write_some(file_.get(), data.data() + written, data.size() - written, count)) {
      return failure("cannot write", path_, GetLastError());
    }
    if (count == 0) return failure("cannot write", path_, ERROR_WRITE_FAULT);
    written += count;
  }
  return {};
}

Status WindowsFileSystem::ReplacingSteps::flush() {
  if (!fs_.flush_file(file_.get())) return failure("cannot flush", path_, GetLastError());
  return {};
}

Status WindowsFileSystem::ReplacingSteps::close_temporary() {
  if (!file_.close()) return failure("cannot write", path_, GetLastError());
  // The new file keeps the old one's attributes, such as hidden.
  if (exists_) {
    if (const DWORD kept = attributes(target_) & kKeptAttributes; kept != 0) {
      SetFileAttributesW(path_.c_str(), kept);
    }
  }
  return {};
}

// While another process has the file open the platform refuses to move over
// it; such a reader lets go within moments.
Status WindowsFileSystem::ReplacingSteps::rename_over() {
  for (DWORD waited = 0;; waited += kBusyPause) {
    if (fs_.move_file(path_, target_, sync_)) break;
    const DWORD error = GetLastError();
    if (!is_busy(error) || waited >= kBusyWait) return failure("cannot replace", target_, error);
    Sleep(kBusyPause);
  }
  moved_ = true;
  return {};
}

void WindowsFileSystem::ReplacingSteps::remove_temporary() {
  file_.close();
  if (!moved_ && !path_.empty()) DeleteFileW(path_.c_str());
  path_.clear();
}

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

Status WindowsFileSystem::delete_file(std::string_view path) {
  std::wstring native;
  if (Status converted = native_path(path, native); !converted) return converted;
  if (DeleteFileW(native.c_str())) return {};
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
  return failure("cannot delete", native, error);
}

bool WindowsFileSystem::same_name(std::string_view a, std::string_view b) {
  std::wstring wide_a, wide_b;
  if (!wide_name(a, wide_a) || !wide_name(b, wide_b)) return FileSystem::same_name(a, b);
  return CompareStringOrdinal(wide_a.data(), static_cast<int>(wide_a.size()), wide_b.data(),
                              static_cast<int>(wide_b.size()), TRUE) == CSTR_EQUAL;
}

bool WindowsFileSystem::is_absolute(std::string_view path) {
  auto separator = [](char c) { return c == '\\' || c == '/'; };
  if (path.size() >= 2 && separator(path[0]) && separator(path[1])) return true;
  const bool letter = path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return letter && path[1] == ':' && separator(path[2]);
}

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

bool WindowsFileSystem::move_file(const std::wstring& from, const std::wstring& to, bool sync) {
  DWORD flags = MOVEFILE_REPLACE_EXISTING;
  if (sync) flags |= MOVEFILE_WRITE_THROUGH;
  return MoveFileExW(from.c_str(), to.c_str(), flags) != 0;
}

std::unique_ptr<FileSystem> make_native_file_system() {
  return std::make_unique<WindowsFileSystem>();
}

}  // namespace tlumacz::host
