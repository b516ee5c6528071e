// The host's file system on POSIX: host paths, names without regard to case,
// masks, and writes that replace a file whole or not at all.
#include "host/file_system.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "host/charset.hpp"
#include "host/posix/file_system.hpp"
#include "host/testing/testing.hpp"

namespace tlumacz::host {
namespace {

using testing::HostCharset;
using testing::make_native_dir;
using testing::native_exists;
using testing::native_names;
using testing::read_native;
using testing::TempDir;
using testing::write_native;
using Names = std::vector<std::string>;

class FileSystemTest : public ::testing::Test {
 protected:
  // The host path of relative (written with "\") inside the temporary directory.
  std::string host(std::string_view relative) const { return dir.path() + "\\" + std::string(relative); }

  HostCharset charset{Charset::cp852};
  TempDir dir;
  PosixFileSystem fs;
};

TEST_F(FileSystemTest, HostPathsReachTheNativeFile) {
  make_native_dir(dir.file("Tlumaczenie"));
  write_native(dir.file("Tlumaczenie/Struktura.ini"), "[Faktura]\r\n");
  const std::string paths[] = {
      dir.path() + "/Tlumaczenie\\Struktura.ini",
      dir.path() + "/Tlumaczenie/Struktura.ini",
      dir.path() + "\\\\Tlumaczenie\\\\Struktura.ini",
      dir.path() + "\\.\\Tlumaczenie\\.\\Struktura.ini",
      dir.path() + "\\Brak\\..\\Tlumaczenie\\Struktura.ini",
      dir.path() + "/TLUMACZENIE\\struktura.INI",
  };
  for (const std::string& path : paths) {
    EXPECT_TRUE(fs.file_exists(path)) << path;
    std::string content;
    ASSERT_TRUE(fs.read_file(path, content)) << path;
    EXPECT_EQ(content, "[Faktura]\r\n") << path;
  }
}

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

TEST_F(FileSystemTest, MissingFilesAndDirectoriesAreNoFiles) {
  make_native_dir(dir.file("Katalog"));
  EXPECT_FALSE(fs.file_exists(host("brak.ini")));
  EXPECT_FALSE(fs.file_exists(host("Brak\\brak.ini")));
  EXPECT_FALSE(fs.file_exists(host("katalog")));  // a directory is not a file

  std::string content = "old";
  Status status = fs.read_file(host("brak.ini"), content);
  ASSERT_FALSE(status);
  EXPECT_NE(status.cause().find("No such file or directory"), std::string::npos) << status.cause();
  EXPECT_EQ(content, "");
  EXPECT_FALSE(fs.read_file(host("Brak\\brak.ini"), content));
  EXPECT_FALSE(fs.read_file(host("Katalog"), content));
}

TEST_F(FileSystemTest, WriteReplacesTheFileReachedInAnotherCase) {
  write_native(dir.file("Angielski.ini"), "old");
  ASSERT_TRUE(fs.write_file(host("ANGIELSKI.INI"), "new"));
  EXPECT_EQ(native_names(dir.path()), Names{"Angielski.ini"});
  EXPECT_EQ(read_native(dir.file("Angielski.ini")), "new");

  ASSERT_TRUE(fs.delete_file(host("angielski.ini")));
  EXPECT_EQ(native_names(dir.path()), Names{});
}

TEST_F(FileSystemTest, WriteCreatesTheNameAsGivenInTheDirectoryFoundWithoutCase) {
  make_native_dir(dir.file("Bazowe"));
  ASSERT_TRUE(fs.write_file(host("BAZOWE\\Niemiecki.ini"), std::string("a\0b", 3)));
  EXPECT_EQ(native_names(dir.file("Bazowe")), Names{"Niemiecki.ini"});
  EXPECT_EQ(read_native(dir.file("Bazowe/Niemiecki.ini")), std::string("a\0b", 3));

  ASSERT_TRUE(fs.write_file(host("Bazowe\\pusty.ini"), ""));
  EXPECT_TRUE(fs.file_exists(host("bazowe\\PUSTY.ini")));

  Status status = fs.write_file(host("Brak\\plik.ini"), "x");
  ASSERT_FALSE(status);
  EXPECT_NE(status.cause().find("Brak"), std::string::npos) << status.cause();
}

TEST_F(FileSystemTest, ReplacingKeepsThePermissions) {
  write_native(dir.file("plik.ini"), "old");
  ASSERT_EQ(chmod(dir.file("plik.ini").c_str(), 0640), 0);
  ASSERT_TRUE(fs.write_file(host("plik.ini"), "new"));
  struct stat info;
  ASSERT_EQ(stat(dir.file("plik.ini").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(FileSystemTest, Cp852NamesBecomeUtf8NativeNames) {
  ASSERT_TRUE(fs.write_file(host("\x88otewski.ini"), "lv"));  // łotewski.ini
  EXPECT_EQ(native_names(dir.path()), Names{"łotewski.ini"});
  EXPECT_TRUE(fs.file_exists(host("\x9DOTEWSKI.INI")));        // ŁOTEWSKI.INI
  EXPECT_EQ(fs.list_files(host("*.ini")), Names{"\x88otewski.ini"});

  ASSERT_TRUE(fs.create_directory(host("J\xA9zyki")));         // Języki
  EXPECT_TRUE(native_exists(dir.file("Języki")));

  HostCharset utf8(Charset::utf8);
  EXPECT_TRUE(fs.file_exists(host("ŁOTEWSKI.ini")));
  EXPECT_FALSE(fs.write_file(host("z\xFF.ini"), "x"));  // not UTF-8
}

TEST_F(FileSystemTest, ListGivesMatchingRegularFilesInNativeOrder) {
  for (const char* name : {"a.ini", "B.INI", "Struktura.ini", "c.txt", "x.ini.bak", "łotewski.ini",
                           "日本.ini"}) {
    write_native(dir.file(name), "");
  }
  make_native_dir(dir.file("katalog.ini"));
  EXPECT_EQ(fs.list_files(host("*.ini")),
            (Names{"B.INI", "Struktura.ini", "a.ini", "\x88otewski.ini"}));  // 日本 has no CP852
  EXPECT_EQ(fs.list_files(dir.path() + "/*.INI"), fs.list_files(host("*.ini")));
  EXPECT_EQ(fs.list_files(host("?.*")), (Names{"B.INI", "a.ini", "c.txt", "x.ini.bak"}));
  EXPECT_EQ(fs.list_files(host("brak.ini")), Names{});
  EXPECT_EQ(fs.list_files(host("Brak\\*.ini")), Names{});

  HostCharset utf8(Charset::utf8);
  EXPECT_EQ(fs.list_files(host("*.ini")),
            (Names{"B.INI", "Struktura.ini", "a.ini", "łotewski.ini", "日本.ini"}));
}

TEST_F(FileSystemTest, CreateDirectoryNeedsItsParentAndMayExist) {
  ASSERT_TRUE(fs.create_directory(host("Tlumaczenie")));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("Tlumaczenie")));
  EXPECT_TRUE(fs.create_directory(host("Tlumaczenie")));
  EXPECT_TRUE(fs.create_directory(host("TLUMACZENIE\\")));
  EXPECT_EQ(native_names(dir.path()), Names{"Tlumaczenie"});

  EXPECT_FALSE(fs.create_directory(host("Brak\\Tlumaczenie")));
  write_native(dir.file("plik"), "");
  EXPECT_FALSE(fs.create_directory(host("plik")));
}

TEST_F(FileSystemTest, DeletingWhatIsNotThereIsOk) {
  EXPECT_TRUE(fs.delete_file(host("brak.ini")));
  EXPECT_TRUE(fs.delete_file(host("Brak\\brak.ini")));
  make_native_dir(dir.file("katalog"));
  EXPECT_FALSE(fs.delete_file(host("katalog")));  // not a file
  EXPECT_TRUE(native_exists(dir.file("katalog")));
}

TEST(FileSystemInUseTest, InstalledOneReplacesTheNativeOne) {
  FileSystem& native = file_system();
  PosixFileSystem other;
  EXPECT_EQ(set_file_system(&other), &native);
  EXPECT_EQ(&file_system(), &other);
  EXPECT_EQ(set_file_system(nullptr), &other);
  EXPECT_EQ(&file_system(), &native);
  EXPECT_NE(dynamic_cast<PosixFileSystem*>(make_native_file_system().get()), nullptr);
}

// The native file system with faults switched on in its system calls.
class FaultyPosixFileSystem : public PosixFileSystem {
 public:
  std::size_t disk_space = std::numeric_limits<std::size_t>::max();  // then ENOSPC
  std::size_t largest_write = std::numeric_limits<std::size_t>::max();
  int interruptions = 0;  // writes that fail with EINTR first
  bool fail_writes = false;
  bool fail_syncs = false;
  bool lose_rename = false;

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
    if (!fail_syncs) return PosixFileSystem::sync_file(fd);
    errno = EIO;
    return false;
  }
  bool rename_file(const std::string& from, const std::string& to) override {
    if (!lose_rename) return PosixFileSystem::rename_file(from, to);
    errno = EIO;
    return false;
  }

 private:
  static ssize_t fail(int error) {
    errno = error;
    return -1;
  }
};

class AtomicWriteTest : public FileSystemTest {
 protected:
  const std::string old_content = "[Faktura]\r\nNetto=Net\r\n";
  const std::string new_content = std::string(100000, 'x');
  FaultyPosixFileSystem faulty;
};

TEST_F(AtomicWriteTest, FailedWriteLeavesTheOldFileWholeAndNoTemporaryFile) {
  struct Fault {
    const char* name;
    void (*inject)(FaultyPosixFileSystem&);
    const char* cause;
  };
  const Fault faults[] = {
      {"failed write", [](FaultyPosixFileSystem& f) { f.fail_writes = true; }, "Input/output error"},
      {"full disk", [](FaultyPosixFileSystem& f) { f.disk_space = 4096; }, "No space left on device"},
      {"empty disk", [](FaultyPosixFileSystem& f) { f.disk_space = 0; }, "No space left on device"},
      {"failed sync", [](FaultyPosixFileSystem& f) { f.fail_syncs = true; }, "cannot sync"},
      {"rename never happens", [](FaultyPosixFileSystem& f) { f.lose_rename = true; }, "cannot replace"},
  };
  for (const Fault& fault : faults) {
    write_native(dir.file("Angielski.ini"), old_content);
    FaultyPosixFileSystem with_fault;
    fault.inject(with_fault);

    Status status = with_fault.write_file(host("angielski.ini"), new_content);
    ASSERT_FALSE(status) << fault.name;
    EXPECT_NE(status.cause().find(fault.cause), std::string::npos) << fault.name << ": " << status.cause();
    EXPECT_EQ(read_native(dir.file("Angielski.ini")), old_content) << fault.name;
    EXPECT_EQ(native_names(dir.path()), Names{"Angielski.ini"}) << fault.name;

    EXPECT_FALSE(with_fault.write_file(host("nowy.ini"), new_content)) << fault.name;
    EXPECT_EQ(native_names(dir.path()), Names{"Angielski.ini"}) << fault.name;
  }
}

TEST_F(AtomicWriteTest, ShortAndInterruptedWritesStillWriteEverything) {
  write_native(dir.file("Angielski.ini"), old_content);
  faulty.largest_write = 777;
  faulty.interruptions = 3;
  ASSERT_TRUE(faulty.write_file(host("angielski.ini"), new_content));
  EXPECT_EQ(read_native(dir.file("Angielski.ini")), new_content);
  EXPECT_EQ(native_names(dir.path()), Names{"Angielski.ini"});
}

TEST_F(AtomicWriteTest, WithoutSyncNothingIsSynced) {
  faulty.fail_syncs = true;
  ASSERT_TRUE(faulty.write_file(host("nowy.ini"), new_content, WriteOptions{.sync = false}));
  EXPECT_EQ(read_native(dir.file("nowy.ini")), new_content);
}

}  // namespace
}  // namespace tlumacz::host
