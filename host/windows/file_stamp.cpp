// The Windows file system's stamps of files and its reads of a part of a
// file. A stamp is the volume's serial number and the file's index (which a
// file renamed over it does not share), its size, and its last write and
// last change times in nanoseconds since 1970, with how coarse the volume's
// times are.
#include <windows.h>

#include <algorithm>
#include <optional>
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

// The final path of an open file; the path as given when the platform
// cannot tell.
std::wstring final_path_of(HANDLE file, const std::wstring& given) {
  const DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
  std::wstring path(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()), flags);
  if (n >= path.size()) {
    path.resize(n);
    n = GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()), flags);
  }
  if (n == 0 || n >= path.size()) return given;
  path.resize(n);
  return path;
}

// Whether the path lies on a drive of this machine (a fixed, removable or
// RAM disk), whose file system stamps changes with this machine's clock;
// not a network share, by its UNC name or a drive letter mapped to it.
bool on_local_drive(std::wstring_view path) {
  constexpr std::wstring_view kLong = L"\\\\?\\";
  if (path.substr(0, kLong.size()) == kLong) path.remove_prefix(kLong.size());
  const wchar_t letter = path.empty() ? L'\0' : static_cast<wchar_t>(path[0] | 0x20);
  if (path.size() < 3 || letter < L'a' || letter > L'z' || path[1] != L':' || path[2] != L'\\') return false;
  const std::wstring root(path.substr(0, 3));
  const UINT type = GetDriveTypeW(root.c_str());
  return type == DRIVE_FIXED || type == DRIVE_REMOVABLE || type == DRIVE_RAMDISK;
}

// The longest tick of the system time, by which NTFS and ReFS stamp a
// change: the system time moves a tick at a time, at most 64 times a second
// by default (a program may make the ticks shorter for a while).
std::int64_t system_time_tick_ns() {
  constexpr std::int64_t kDefaultTick = 15'625'000;
  DWORD adjustment = 0, increment = 0;
  BOOL disabled = FALSE;
  if (!GetSystemTimeAdjustment(&adjustment, &increment, &disabled)) return kDefaultTick;
  return std::max<std::int64_t>(kDefaultTick, static_cast<std::int64_t>(increment) * 100);
}

// How coarse the times of the file are (see FileStamp::granularity_ns): on
// NTFS or ReFS on a local drive, with times finer than whole seconds, twice
// the system time's tick; none on FAT and exFAT, which keep no change time
// (the last write time stands in for it, and a copy sets that back); the
// coarsest on any other file system and on a network share (whose server's
// clock ticks as it will).
std::optional<std::int64_t> time_granularity_ns(HANDLE file, std::wstring_view final_path,
                                                std::int64_t changed_ns) {
  wchar_t name[MAX_PATH + 1] = {};
  if (!GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, nullptr, name, MAX_PATH + 1)) {
    return std::nullopt;
  }
  const std::wstring_view kind(name);
  if (kind == L"FAT" || kind == L"FAT32" || kind == L"exFAT") return std::nullopt;
  const bool stamped_here = (kind == L"NTFS" || kind == L"ReFS") && on_local_drive(final_path);
  if (!stamped_here || changed_ns % 1'000'000'000 == 0) return kCoarsestGranularity;
  return 2 * system_time_tick_ns();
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
  const std::wstring final_path = final_path_of(file.get(), native);
  stamp.native_path = windows::utf8_of(final_path);
  stamp.device = identity.dwVolumeSerialNumber;
  stamp.inode = (static_cast<std::uint64_t>(identity.nFileIndexHigh) << 32) | identity.nFileIndexLow;
  stamp.size = (static_cast<std::uint64_t>(identity.nFileSizeHigh) << 32) | identity.nFileSizeLow;
  stamp.modified_ns = nanoseconds(times.LastWriteTime);
  stamp.changed_ns = nanoseconds(times.ChangeTime);
  const std::optional<std::int64_t> granularity =
      time_granularity_ns(file.get(), final_path, stamp.changed_ns);
  stamp.granularity_ns = granularity.value_or(kCoarsestGranularity);
  stamp.settled = granularity && is_settled(stamp, now);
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
