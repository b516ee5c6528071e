// The Windows file system's stamps of files and its reads of a part of a
// file. A stamp is the volume's serial number and the file's index (which a
// file renamed over it does not share), its size, and its last write and
// last change times in nanoseconds since 1970.
#include <windows.h>

#include <algorithm>
#include <string_view>

#include "host/windows/file_system.hpp"
#include "host/windows/native.hpp"

namespace tlumacz::host {
namespace {

using windows::failure;
using windows::Handle;
using windows::native_path;

// 100-nanosecond ticks since 1601, in nanoseconds since 1970 (as POSIX
// counts them; nanoseconds since 1601 would not fit in 64 bits).
std::int64_t nanoseconds(LARGE_INTEGER ticks) {
  constexpr std::int64_t kTicksFrom1601To1970 = 116'444'736'000'000'000;
  return (static_cast<std::int64_t>(ticks.QuadPart) - kTicksFrom1601To1970) * 100;
}

std::int64_t now_ns() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  LARGE_INTEGER ticks;
  ticks.LowPart = now.dwLowDateTime;
  ticks.HighPart = static_cast<LONG>(now.dwHighDateTime);
  return nanoseconds(ticks);
}

Handle open_for_reading(const std::wstring& path) {
  return Handle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The final path of an open file in UTF-8; the path as given when the
// platform cannot tell.
std::string final_path_of(HANDLE file, const std::wstring& given) {
  const DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
  std::wstring path(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()), flags);
  if (n >= path.size()) {
    path.resize(n);
    n = GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()), flags);
  }
  if (n == 0 || n >= path.size()) return windows::utf8_of(given);
  path.resize(n);
  return windows::utf8_of(path);
}

// FAT and exFAT volumes keep no change time (the last write time stands in
// for it, and a copy sets that back).
bool keeps_change_times(HANDLE file) {
  wchar_t name[MAX_PATH + 1] = {};
  if (!GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, nullptr, name, MAX_PATH + 1)) {
    return false;
  }
  const std::wstring_view kind(name);
  return kind != L"FAT" && kind != L"FAT32" && kind != L"exFAT";
}

}  // namespace

bool WindowsFileSystem::stamp_file(std::string_view path, FileStamp& stamp) {
  std::wstring native;
  if (!native_path(path, native)) return false;
  // The clock is read before the times (see FileStamp::settled).
  const std::int64_t now = now_ns();
  Handle file(open_for_reading(native));
  if (!file.valid() || GetFileType(file.get()) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION identity;
  FILE_BASIC_INFO times;
  if (!GetFileInformationByHandle(file.get(), &identity) ||
      (identity.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
      !GetFileInformationByHandleEx(file.get(), FileBasicInfo, &times, sizeof times)) {
    return false;
  }
  stamp.native_path = final_path_of(file.get(), native);
  stamp.device = identity.dwVolumeSerialNumber;
  stamp.inode = (static_cast<std::uint64_t>(identity.nFileIndexHigh) << 32) | identity.nFileIndexLow;
  stamp.size = (static_cast<std::uint64_t>(identity.nFileSizeHigh) << 32) | identity.nFileSizeLow;
  stamp.modified_ns = nanoseconds(times.LastWriteTime);
  stamp.changed_ns = nanoseconds(times.ChangeTime);
  stamp.settled = is_settled(stamp, now) && keeps_change_times(file.get());
  return true;
}

Status WindowsFileSystem::read_range(std::string_view path, std::uint64_t offset,
                                     std::uint64_t size, std::string& content) {
  content.clear();
  std::wstring native;
  if (Status converted = native_path(path, native); !converted) return converted;
  Handle file(open_for_reading(native));
  if (!file.valid()) return failure("cannot open", native, GetLastError());
  LARGE_INTEGER file_size;
  if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileSizeEx(file.get(), &file_size)) {
    return failure("cannot read", native, ERROR_BAD_FILE_TYPE);
  }
  const auto total = static_cast<std::uint64_t>(file_size.QuadPart);
  if (offset >= total) return {};
  content.resize(static_cast<std::size_t>(std::min(size, total - offset)));
  std::size_t done = 0;
  while (done < content.size()) {
    OVERLAPPED at{};
    const std::uint64_t position = offset + done;
    at.Offset = static_cast<DWORD>(position);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1u << 30));
    DWORD count = 0;
    const bool read = ReadFile(file.get(), content.data() + done, chunk, &count, &at) != 0;
    if (!read || count == 0) {
      const DWORD error = read ? ERROR_HANDLE_EOF : GetLastError();
      content.clear();
      return failure("cannot read", native, error);
    }
    done += count;
  }
  return {};
}

}  // namespace tlumacz::host
