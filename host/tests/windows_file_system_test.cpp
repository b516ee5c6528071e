// The host's file system on Windows: the cases of every platform, and what
// only Windows has: devices by their reserved names, temporary files of
// ended processes, moves refused while a file is open, file attributes.
#include "host/windows/file_system.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "host/charset.hpp"
#include "host/tests/file_system_cases.hpp"
#include "host/testing/testing.hpp"

namespace tlumacz::host {
namespace {

using testing::HostCharset;
using testing::native_names;
using testing::read_native;
using testing::TempDir;
using testing::write_native;
using Names = std::vector<std::string>;

// The file system with faults switched on in its platform calls.
class FaultyWindowsFileSystem : public WindowsFileSystem {
 public:
  std::size_t disk_space = std::numeric_limits<std::size_t>::max();  // then ERROR_DISK_FULL
  std::size_t largest_write = std::numeric_limits<std::size_t>::max();
  bool fail_writes = false;
  bool fail_syncs = false;  // flushes
  bool fail_replace = false;  // moves
  int busy_moves = 0;  // moves refused first as if another process had the file open
  int syncs = 0;  // flushes
  int moves = 0;

 protected:
  bool write_some(void* file, const char* data, std::size_t size, std::size_t& written) override {
    written = 0;
    if (fail_writes) return fail(ERROR_WRITE_FAULT);
    if (disk_space == 0) return fail(ERROR_DISK_FULL);
    size = std::min({size, disk_space, largest_write});
    const bool ok = WindowsFileSystem::write_some(file, data, size, written);
    disk_space -= written;
    return ok;
  }
  bool flush_file(void* file) override {
    ++syncs;
    return fail_syncs ? fail(ERROR_IO_DEVICE) : WindowsFileSystem::flush_file(file);
  }
  bool move_file(const std::wstring& from, const std::wstring& to, bool sync) override {
    ++moves;
    if (fail_replace) return fail(ERROR_WRITE_PROTECT);
    if (busy_moves > 0) {
      --busy_moves;
      return fail(ERROR_SHARING_VIOLATION);
    }
    return WindowsFileSystem::move_file(from, to, sync);
  }

 private:
  // Sets the thread's last error as a failing platform call would, so that the code under test
  // meets an ordinary failure. Returning false lets the overrides fail in one statement.
  static bool fail(DWORD error) {
    SetLastError(error);
    return false;
  }
};

struct WindowsPlatform {
  using FileSystem = WindowsFileSystem;
  using Faulty = FaultyWindowsFileSystem;
  static constexpr std::string_view kMissingCause = "brak.ini";
  static constexpr std::string_view kWriteCause = "cannot write";
  static constexpr std::string_view kFullDiskCause = "(112)";
  static constexpr std::string_view kSyncCause = "cannot flush";
};

}  // namespace

namespace cases {
INSTANTIATE_TYPED_TEST_SUITE_P(Windows, FileSystemCases, WindowsPlatform);
}  // namespace cases

namespace {

class WindowsFileSystemTest : public ::testing::Test {
 protected:
  // The host path of relative (written with "\\") inside the temporary directory.
  std::string host(std::string_view relative) const { return dir.path() + "\\" + std::string(relative); }

  // Host strings are CP852 bytes during a test, until the test sets up another HostCharset on top
  // of this one.
  HostCharset charset{Charset::cp852};
  TempDir dir;
  WindowsFileSystem fs;
};

class WindowsAtomicWriteTest : public WindowsFileSystemTest {
 protected:
  const std::string old_content = "[Faktura]\r\nNetto=Net\r\n";
  // Far more than the 4096 bytes of the "full disk" fault, so that the disk fills up in the middle
  // of the write.
  const std::string new_content = std::string(100000, 'x');
};

// A file on a local NTFS volume is stamped with the system time, which moves
// a tick at a time: its stamp is settled once twice the longest tick has
// passed, soon enough for a process that saves a file to wait for it and
// seal the file's index.
TEST_F(WindowsFileSystemTest, ALocalNtfsFileSettlesAfterTwoTicksOfTheSystemTime) {
  const std::wstring root = std::filesystem::path(dir.path()).root_path().wstring();
  wchar_t kind[MAX_PATH + 1] = {};
  if (!GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, kind, MAX_PATH + 1) ||
      std::wstring_view(kind) != L"NTFS" || GetDriveTypeW(root.c_str()) != DRIVE_FIXED) {
    GTEST_SKIP() << "the temporary folder is not on a local NTFS volume";
  }
  write_native(dir.file("angielski.ini"), "[S]\r\nk=v\r\n");
  FileStamp stamp;
  ASSERT_TRUE(fs.stamp_file(host("angielski.ini"), stamp));
  if (stamp.changed_ns % 1'000'000'000 == 0) GTEST_SKIP() << "times in whole seconds here";
  EXPECT_GE(stamp.granularity_ns, 31'250'000);
  EXPECT_LE(stamp.granularity_ns, 50'000'000) << "short enough for a saver to wait";
  EXPECT_FALSE(stamp.settled) << "written just now";
  Sleep(static_cast<DWORD>(stamp.granularity_ns / 1'000'000 + 20));
  ASSERT_TRUE(fs.stamp_file(host("angielski.ini"), stamp));
  EXPECT_TRUE(stamp.settled);
}

TEST_F(WindowsFileSystemTest, DeviceIsWrittenThroughAndNeverReplacedOrRead) {
  EXPECT_TRUE(fs.path_exists(host("NUL")));
  EXPECT_FALSE(fs.file_exists(host("NUL")));
  EXPECT_TRUE(fs.write_file(host("NUL"), "x", {}));
  EXPECT_FALSE(fs.write_file(host("NUL"), "x", WriteOptions{.sync = true, .regular_only = true}));
  std::string content;
  EXPECT_FALSE(fs.read_file(host("NUL"), content));
  EXPECT_EQ(native_names(dir.path()), Names{});
}

TEST_F(WindowsFileSystemTest, FirstWriteRemovesTheTemporaryFilesOfEndedProcesses) {
  wchar_t buffer[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  ASSERT_TRUE(GetComputerNameW(buffer, &size));
  const std::u8string machine = std::filesystem::path(std::wstring(buffer, size)).u8string();
  const std::string prefix = ".tlumacz-" + std::string(machine.begin(), machine.end()) + "-";
  const std::string ended = prefix + "4294967288-0.tmp";  // no process has that number
  const std::string living = prefix + std::to_string(GetCurrentProcessId()) + "-999.tmp";
  const std::string elsewhere = ".tlumacz-INNA-MASZYNA-4294967288-0.tmp";
  const std::string other = ".tlumacz-notatki.tmp";
  for (const std::string& name : {ended, living, elsewhere, other}) write_native(dir.file(name), "");

  ASSERT_TRUE(fs.write_file(host("plik.ini"), "x", {}));
  Names left = {elsewhere, other, living, "plik.ini"};
  std::sort(left.begin(), left.end());
  EXPECT_EQ(native_names(dir.path()), left);
}

TEST_F(WindowsAtomicWriteTest, MoveRefusedWhileTheFileIsOpenElsewhereIsTriedAgain) {
  FaultyWindowsFileSystem busy;
  write_native(dir.file("Angielski.ini"), old_content);
  busy.busy_moves = 3;
  ASSERT_TRUE(busy.write_file(host("angielski.ini"), new_content, {}));
  EXPECT_EQ(busy.moves, 4);
  EXPECT_EQ(busy.syncs, 1);
  EXPECT_EQ(read_native(dir.file("Angielski.ini")), new_content);
  EXPECT_EQ(native_names(dir.path()), Names{"Angielski.ini"});
}

TEST_F(WindowsAtomicWriteTest, ReplacedFileKeepsItsAttributesAndAReadOnlyOneStays) {
  write_native(dir.file("ukryty.ini"), old_content);
  write_native(dir.file("tylko.ini"), old_content);
  const std::wstring hidden = std::filesystem::path(dir.file("ukryty.ini")).wstring();
  const std::wstring read_only = std::filesystem::path(dir.file("tylko.ini")).wstring();
  ASSERT_TRUE(SetFileAttributesW(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SetFileAttributesW(read_only.c_str(), FILE_ATTRIBUTE_READONLY));

  ASSERT_TRUE(fs.write_file(host("UKRYTY.INI"), new_content, {}));
  EXPECT_EQ(read_native(dir.file("ukryty.ini")), new_content);
  EXPECT_NE(GetFileAttributesW(hidden.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);

  EXPECT_FALSE(fs.write_file(host("tylko.ini"), new_content, {}));
  EXPECT_EQ(read_native(dir.file("tylko.ini")), old_content);
  SetFileAttributesW(read_only.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(native_names(dir.path()), (Names{"tylko.ini", "ukryty.ini"}));
}

}  // namespace
}  // namespace tlumacz::host
