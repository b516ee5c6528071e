// The host's file system on POSIX: the cases of every platform, and what
// only POSIX has: the working directory, doubled separators, permissions,
// interrupted system calls.
#include "host/posix/file_system.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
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
using testing::read_native;
using testing::TempDir;
using testing::write_native;
using Names = std::vector<std::string>;

// The native file system with faults switched on in its system calls.
class FaultyPosixFileSystem : public PosixFileSystem {
 public:
  std::size_t disk_space = std::numeric_limits<std::size_t>::max();  // then ENOSPC
  std::size_t largest_write = std::numeric_limits<std::size_t>::max();
  int interruptions = 0;  // writes that fail with EINTR first
  bool fail_writes = false;
  bool fail_syncs = false;
  bool fail_replace = false;
  int syncs = 0;

 protected:
  ssize_t write_some(int fd, const char* data, std::size_t size) override {
    if (interruptions > 0) {
      --interruptions;
      return fail(EINTR);
    }
    if (fail_writes) return fail(EIO);
    if (disk_space == 0) return fail(ENOSPC);
    size = std::min({size, disk_space, largest_write});
    ssize_t written = PosixFileSystem::write_some(fd, data, size);
    if (written > 0) disk_space -= static_cast<std::size_t>(written);
    return written;
  }
  bool sync_file(int fd) override {
    ++syncs;
    if (!fail_syncs) return PosixFileSystem::sync_file(fd);
    errno = EIO;
    return false;
  }
  bool rename_file(const std::string& from, const std::string& to) override {
    if (!fail_replace) return PosixFileSystem::rename_file(from, to);
    errno = EIO;
    return false;
  }

 private:
  static ssize_t fail(int error) {
    errno = error;
    return -1;
  }
};

struct PosixPlatform {
  using FileSystem = PosixFileSystem;
  using Faulty = FaultyPosixFileSystem;
  static constexpr std::string_view kMissingCause = "No such file or directory";
  static constexpr std::string_view kWriteCause = "Input/output error";
  static constexpr std::string_view kFullDiskCause = "No space left on device";
  static constexpr std::string_view kSyncCause = "cannot sync";
};

}  // namespace

namespace cases {
INSTANTIATE_TYPED_TEST_SUITE_P(Posix, FileSystemCases, PosixPlatform);
}  // namespace cases

namespace {

class FileSystemTest : public ::testing::Test {
 protected:
  // The host path of relative (written with "\") inside the temporary directory.
  std::string host(std::string_view relative) const { return dir.path() + "\\" + std::string(relative); }

  HostCharset charset{Charset::cp852};
  TempDir dir;
  PosixFileSystem fs;
};

TEST_F(FileSystemTest, RelativePathsStartAtTheWorkingDirectory) {
  write_native(dir.file("Plik.ini"), "x");
  std::string saved = std::filesystem::current_path().string();
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  std::string leaf = std::filesystem::path(dir.path()).filename().string();
  EXPECT_TRUE(fs.file_exists("plik.ini"));
  EXPECT_TRUE(fs.file_exists(".\\PLIK.ini"));
  EXPECT_TRUE(fs.file_exists("..\\" + leaf + "\\plik.ini"));
  EXPECT_EQ(fs.list_files("*.INI"), Names{"Plik.ini"});
  ASSERT_EQ(chdir(saved.c_str()), 0);
}

TEST_F(FileSystemTest, DoubledSeparatorsCountAsOne) {
  write_native(dir.file("Plik.ini"), "x");
  EXPECT_TRUE(fs.file_exists(dir.path() + "\\\\plik.ini"));
  EXPECT_TRUE(fs.file_exists(dir.path() + "//\\plik.ini"));
}

// What the Windows build's lock becomes under Wine and through Samba: a
// process's record lock of the whole lock file, a read lock where the file
// was opened for reading only. It and the store lock exclude each other.
TEST_F(FileSystemTest, LockExcludesAndIsExcludedByARecordLockOfTheWholeFile) {
  using namespace std::chrono_literals;
  write_native(dir.file("tlumacz.lock"), "");
  int to_child[2], from_child[2];
  ASSERT_EQ(pipe(to_child), 0);
  ASSERT_EQ(pipe(from_child), 0);
  const pid_t child = fork();
  if (child == 0) {
    // Takes the read lock, says whether it has it, holds it until told, then
    // says whether it could take it while the parent holds the store lock.
    const int fd = open(dir.file("tlumacz.lock").c_str(), O_RDONLY);
    struct flock range = {};
    range.l_type = F_RDLCK;
    range.l_whence = SEEK_SET;
    char answer = fcntl(fd, F_SETLK, &range) == 0 ? 'y' : 'n';
    (void)!write(from_child[1], &answer, 1);
    char go = 0;
    (void)!read(to_child[0], &go, 1);
    range.l_type = F_UNLCK;
    (void)fcntl(fd, F_SETLK, &range);
    (void)!read(to_child[0], &go, 1);
    range.l_type = F_RDLCK;
    answer = fcntl(fd, F_SETLK, &range) == 0 ? 'y' : 'n';
    (void)!write(from_child[1], &answer, 1);
    _exit(0);
  }
  char answer = 0;
  ASSERT_EQ(read(from_child[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'y');
  std::unique_ptr<FileLock> lock;
  const Status held_by_other =
      fs.lock_file(host("tlumacz.lock"), lock, std::chrono::steady_clock::now() + 100ms);
  EXPECT_FALSE(held_by_other);
  EXPECT_NE(held_by_other.cause().find("another program holds it"), std::string::npos) << held_by_other.cause();
  ASSERT_EQ(write(to_child[1], "u", 1), 1);  // lets go
  EXPECT_TRUE(fs.lock_file(host("tlumacz.lock"), lock, std::chrono::steady_clock::now() + 5s));
  ASSERT_EQ(write(to_child[1], "t", 1), 1);  // tries again
  ASSERT_EQ(read(from_child[0], &answer, 1), 1);
  EXPECT_EQ(answer, 'n') << "a record lock taken while the store lock is held";
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]}) close(fd);
}

TEST_F(FileSystemTest, ReplacingKeepsThePermissions) {
  write_native(dir.file("plik.ini"), "old");
  ASSERT_EQ(chmod(dir.file("plik.ini").c_str(), 0640), 0);
  ASSERT_TRUE(fs.write_file(host("plik.ini"), "new", {}));
  struct stat info;
  ASSERT_EQ(stat(dir.file("plik.ini").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A file system with whole-second times (ext4 with 128-byte inodes, in a
// small image mounted for the test): the stamps there are measured as coarse,
// so a file changed this second is not settled, even with its modification
// time set back; a local file system with times in nanoseconds is measured
// as fine as the clock's tick.
TEST_F(FileSystemTest, TheGranularityOfTimesIsMeasured) {
  write_native(dir.file("fine.ini"), "x");
  FileStamp fine;
  ASSERT_TRUE(fs.stamp_file(host("fine.ini"), fine));
  if (fine.changed_ns % 1'000'000'000 != 0) {
    EXPECT_LT(fine.granularity_ns, kCoarsestGranularity) << "a local file system with nanoseconds";
  }
  if (geteuid() != 0) GTEST_SKIP() << "mounting an image with whole-second times needs root";
  const std::string image = dir.file("whole_seconds.img"), mounted = dir.file("mounted");
  std::filesystem::create_directory(mounted);
  const std::string make = "truncate -s 8M '" + image + "' && mkfs.ext4 -q -I 128 '" + image +
                           "' >/dev/null 2>&1 && mount -o loop '" + image + "' '" + mounted + "' 2>/dev/null";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "mkfs.ext4 -I 128 or a loop mount is not available here";
  const std::string file = mounted + "/angielski.ini";
  write_native(file, "[S]\r\nk=v\r\n");
  std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  FileStamp coarse;
  const bool stamped = fs.stamp_file(file, coarse);
  EXPECT_EQ(std::system(("umount '" + mounted + "'").c_str()), 0);
  ASSERT_TRUE(stamped);
  EXPECT_EQ(coarse.changed_ns % 1'000'000'000, 0) << "whole seconds";
  EXPECT_EQ(coarse.granularity_ns, kCoarsestGranularity);
  EXPECT_FALSE(coarse.settled);
}

TEST_F(FileSystemTest, InterruptedWritesStillWriteEverything) {
  write_native(dir.file("Angielski.ini"), "old");
  FaultyPosixFileSystem faulty;
  faulty.largest_write = 777;
  faulty.interruptions = 3;
  const std::string content(100000, 'x');
  ASSERT_TRUE(faulty.write_file(host("angielski.ini"), content, {}));
  EXPECT_EQ(read_native(dir.file("Angielski.ini")), content);
  EXPECT_EQ(testing::native_names(dir.path()), Names{"Angielski.ini"});
}

}  // namespace
}  // namespace tlumacz::host
