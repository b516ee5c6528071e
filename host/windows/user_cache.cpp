// The Windows half of the user's cache and of the user's folders: the
// cache's files are read whole (a mapped file could not be replaced by
// another process while it is mapped); the local application data folder
// is %LOCALAPPDATA%, else %APPDATA%.
#include <windows.h>

#include <cstdlib>
#include <filesystem>

#include "host/file_system.hpp"
#include "host/user_cache.hpp"
#include "host/windows/file_system.hpp"
#include "host/windows/native.hpp"

namespace tlumacz::host {
namespace {

class OwnedBytes : public CacheBytes {
 public:
  explicit OwnedBytes(std::string bytes) : bytes_(std::move(bytes)) {}
  std::string_view bytes() const override { return bytes_; }

 private:
  std::string bytes_;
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

// A link at the cache's file is not followed.
bool is_plain_file(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

class WindowsUserCache : public UserCache {
 public:
  std::unique_ptr<CacheBytes> read(std::string_view name) override {
    const UserFolder folder = user_folder(UserFolderKind::cache);
    std::wstring path;
    if (folder.path.empty() || !windows::utf16_path(folder.file(name), path) || !is_plain_file(path)) {
      return nullptr;
    }
    std::string bytes;
    if (!WindowsFileSystem::read_native(path, bytes) || bytes.empty()) return nullptr;
    return std::make_unique<OwnedBytes>(std::move(bytes));
  }

  Status write(std::string_view name, std::string_view data) override {
    const UserFolder folder = user_folder(UserFolderKind::cache);
    if (folder.path.empty()) return Status::Error("no cache directory");
    const std::size_t last = folder.path.find_last_of("\\/");
    if (last != std::string::npos) {
      if (Status made = make_directory(folder.path.substr(0, last)); !made) return made;
    }
    if (Status made = make_directory(folder.path); !made) return made;
    return write_native_file(folder.file(name), data,
                             {.sync = false, .regular_only = true});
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
