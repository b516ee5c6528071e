// The Windows half of the user's cache and of the user's folders: a cache
// file is opened for each read of a part of it, read with ReadFile at an
// offset, and closed, so that another process can replace or delete it at
// any time (a file kept open, or mapped, could be neither: its name stays
// until the last handle goes); a read of a file that is no longer the one
// first opened fails. The local application data folder is %LOCALAPPDATA%,
// else %APPDATA%.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "host/file_system.hpp"
#include "host/user_cache.hpp"
#include "host/windows/file_system.hpp"
#include "host/windows/native.hpp"

namespace tlumacz::host {
namespace {

// The identity and size of an open file; false unless it is a plain file on
// a disk (a reparse point, opened itself, is refused).
bool plain_file_identity(HANDLE file, BY_HANDLE_FILE_INFORMATION& info) {
  return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
         (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

// The cache's file opened without following a link, shared for everything.
HANDLE open_cache_file(const std::wstring& path) {
  return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

bool same_file(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

class OpenedCacheFile : public CacheFile {
 public:
  OpenedCacheFile(std::wstring path, const BY_HANDLE_FILE_INFORMATION& identity)
      : path_(std::move(path)), identity_(identity) {}
  std::uint64_t size() const override {
    return (static_cast<std::uint64_t>(identity_.nFileSizeHigh) << 32) | identity_.nFileSizeLow;
  }
  bool read(std::uint64_t offset, std::size_t size, std::string& out) const override {
    windows::Handle file(open_cache_file(path_));
    BY_HANDLE_FILE_INFORMATION now;
    if (!file.valid() || !plain_file_identity(file.get(), now) || !same_file(now, identity_)) return false;
    out.resize(size);
    std::size_t done = 0;
    while (done < size) {
      OVERLAPPED at{};
      const std::uint64_t position = offset + done;
      at.Offset = static_cast<DWORD>(position);
      at.OffsetHigh = static_cast<DWORD>(position >> 32);
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
      DWORD count = 0;
      if (!ReadFile(file.get(), out.data() + done, chunk, &count, &at) || count == 0) return false;
      done += count;
    }
    return true;
  }

 private:
  std::wstring path_;
  BY_HANDLE_FILE_INFORMATION identity_;
};

// Makes the directory; ok when it is there already.
Status make_directory(const std::string& utf8_path) {
  std::wstring path;
  if (Status converted = windows::utf16_path(utf8_path, path); !converted) return converted;
  if (CreateDirectoryW(path.c_str(), nullptr)) return {};
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS) return {};
  return windows::failure("cannot make", path, error);
}

bool is_directory(const std::string& utf8_path) {
  std::wstring path;
  if (!windows::utf16_path(utf8_path, path)) return false;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string parent_of(const std::string& path) {
  const std::size_t last = path.find_last_of("\\/");
  return last == std::string::npos ? std::string() : path.substr(0, last);
}

class WindowsUserCache : public UserCache {
 public:
  std::unique_ptr<CacheFile> read(std::string_view name) override {
    const UserFolder folder = user_folder(UserFolderKind::cache);
    std::wstring path;
    if (folder.path.empty() || !windows::utf16_path(folder.file(name), path)) return nullptr;
    windows::Handle file(open_cache_file(path));
    BY_HANDLE_FILE_INFORMATION identity;
    if (!file.valid() || !plain_file_identity(file.get(), identity) ||
        (identity.nFileSizeHigh == 0 && identity.nFileSizeLow == 0)) {
      return nullptr;
    }
    return std::make_unique<OpenedCacheFile>(std::move(path), identity);
  }

  // The folder, or a folder that write would make it in, exists.
  bool writable() override {
    const UserFolder folder = user_folder(UserFolderKind::cache);
    if (folder.path.empty()) return false;
    const std::string parent = parent_of(folder.path);
    for (const std::string& at : {folder.path, parent, parent_of(parent)}) {
      if (!at.empty() && is_directory(at)) return true;
    }
    return false;
  }

  Status write(std::string_view name, std::string_view data) override {
    const UserFolder folder = user_folder(UserFolderKind::cache);
    if (folder.path.empty()) return Status::Error("no cache directory");
    if (const std::string parent = parent_of(folder.path); !parent.empty()) {
      if (Status made = make_directory(parent); !made) return made;
    }
    if (Status made = make_directory(folder.path); !made) return made;
    return write_native_file(folder.file(name), data,
                             {.sync = false, .regular_only = true, .follow_links = false});
  }
};

bool is_absolute(const wchar_t* path) { return path && std::filesystem::path(path).is_absolute(); }

}  // namespace

namespace platform {

std::unique_ptr<UserCache> make_user_cache() { return std::make_unique<WindowsUserCache>(); }

std::string environment_variable(const char* name) {
  const std::wstring wide(name, name + std::char_traits<char>::length(name));
  const wchar_t* value = _wgetenv(wide.c_str());
  return value ? windows::utf8_of(value) : std::string();
}

std::string application_data_folder() {
  for (const wchar_t* name : {L"LOCALAPPDATA", L"APPDATA"}) {
    if (const wchar_t* value = _wgetenv(name); is_absolute(value)) return windows::utf8_of(value);
  }
  return {};
}

}  // namespace platform
}  // namespace tlumacz::host
