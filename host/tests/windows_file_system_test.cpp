// The host's file system on Windows: host paths handed to the platform,
// names without regard to case, listings checked against their masks, and
// writes that replace a file whole or not at all.
#include "host/windows/file_system.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "host/charset.hpp"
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

// A native file whose name is UTF-8.
void write_named(const std::string& directory, std::string_view utf8_name) {
  const std::u8string name(utf8_name.begin(), utf8_name.end());
  std::FILE* file = _wfopen((std::filesystem::path(directory) / name).c_str(), L"wb");
  ASSERT_NE(file, nullptr) << utf8_name;
  std::fclose(file);
}

class WindowsFileSystemTest : public ::testing::Test {
 protected:
  // The host path of relative (written with "\") inside the temporary directory.
  std::string host(std::string_view relative) const { return dir.path() + "\\" + std::string(relative); }

  HostCharset charset{Charset::cp852};
  TempDir dir;
  WindowsFileSystem fs;
};

TEST_F(WindowsFileSystemTest, HostPathsReachTheFile) {
  make_native_dir(dir.file("Tlumaczenie"));
  write_native(dir.file("Tlumaczenie/Struktura.ini"), "[Faktura]\r\n");
  const std::string paths[] = {
      dir.path() + "/Tlumaczenie\\Struktura.ini",
      dir.path() + "/Tlumaczenie/Struktura.ini",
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

TEST_F(WindowsFileSystemTest, MissingFilesAndDirectoriesAreNoFiles) {
  make_native_dir(dir.file("Katalog"));
  EXPECT_FALSE(fs.file_exists(host("brak.ini")));
  EXPECT_FALSE(fs.file_exists(host("Brak\\brak.ini")));
  EXPECT_FALSE(fs.file_exists(host("katalog")));  // a directory is not a file
  EXPECT_FALSE(fs.file_exists(""));

  std::string content = "old";
  Status status = fs.read_file(host("brak.ini"), content);
  ASSERT_FALSE(status);
  EXPECT_NE(status.cause().find("brak.ini"), std::string::npos) << status.cause();
  EXPECT_EQ(content, "");
  EXPECT_FALSE(fs.read_file(host("Brak\\brak.ini"), content));
  EXPECT_FALSE(fs.read_file(host("Katalog"), content));
  EXPECT_FALSE(fs.read_file(host(std::string("a\0b", 3)), content));
}

TEST_F(WindowsFileSystemTest, WriteReplacesTheFileReachedInAnotherCase) {
  write_native(dir.file("Angielski.ini"), "old");
  ASSERT_TRUE(fs.write_file(host("ANGIELSKI.INI"), "new"));
  EXPECT_EQ(native_names(dir.path()), Names{"Angielski.ini"});
  EXPECT_EQ(read_native(dir.file("Angielski.ini")), "new");

  ASSERT_TRUE(fs.delete_file(host("angielski.ini")));
  EXPECT_EQ(native_names(dir.path()), Names{});
}

TEST_F(WindowsFileSystemTest, WriteCreatesTheNameAsGivenInTheDirectoryFoundWithoutCase) {
  make_native_dir(dir.file("Bazowe"));
  ASSERT_TRUE(fs.write_file(host("BAZOWE\\Niemiecki.ini"), std::string("a\0b", 3)));
  EXPECT_EQ(native_names(dir.file("Bazowe")), Names{"Niemiecki.ini"});
  EXPECT_EQ(read_native(dir.file("Bazowe/Niemiecki.ini")), std::string("a\0b", 3));

  ASSERT_TRUE(fs.write_file(host("Bazowe/pusty.ini"), ""));
  EXPECT_TRUE(fs.file_exists(host("bazowe\\PUSTY.ini")));
  EXPECT_EQ(read_native(dir.file("Bazowe/pusty.ini")), "");

  Status status = fs.write_file(host("Brak\\plik.ini"), "x");
  ASSERT_FALSE(status);
  EXPECT_NE(status.cause().find("Brak"), std::string::npos) << status.cause();
  make_native_dir(dir.file("katalog.ini"));
  EXPECT_FALSE(fs.write_file(host("katalog.ini"), "x"));
  EXPECT_EQ(native_names(dir.path()), (Names{"Bazowe", "katalog.ini"}));
}

TEST_F(WindowsFileSystemTest, Cp852NamesBecomeUnicodeNames) {
  ASSERT_TRUE(fs.write_file(host("\x88otewski.ini"), "lv"));  // łotewski.ini
  EXPECT_EQ(native_names(dir.path()), Names{"łotewski.ini"});
  EXPECT_TRUE(fs.file_exists(host("\x9DOTEWSKI.INI")));        // ŁOTEWSKI.INI
  EXPECT_EQ(fs.list_files(host("*.ini")), Names{"\x88otewski.ini"});

  ASSERT_TRUE(fs.create_directory(host("J\xA9zyki")));         // Języki
  EXPECT_EQ(native_names(dir.path()), (Names{"Języki", "łotewski.ini"}));

  HostCharset utf8(Charset::utf8);
  EXPECT_TRUE(fs.file_exists(host("ŁOTEWSKI.ini")));
  EXPECT_FALSE(fs.write_file(host("z\xFF.ini"), "x"));  // not UTF-8
}

TEST_F(WindowsFileSystemTest, ListGivesFilesMatchingTheLongName) {
  for (const char* name : {"a.ini", "B.INI", "Struktura.ini", "c.txt", "x.ini.bak", "x.inix",
                           "łotewski.ini", "日本.ini"}) {
    write_named(dir.path(), name);
  }
  make_native_dir(dir.file("katalog.ini"));
  // "x.inix" has a short name that ends in ".INI"; only long names count.
  EXPECT_EQ(fs.list_files(host("*.ini")),
            (Names{"B.INI", "Struktura.ini", "a.ini", "\x88otewski.ini"}));  // 日本 has no CP852
  EXPECT_EQ(fs.list_files(dir.path() + "/*.INI"), fs.list_files(host("*.ini")));
  EXPECT_EQ(fs.list_files(host("?.*")), (Names{"B.INI", "a.ini", "c.txt", "x.ini.bak", "x.inix"}));
  EXPECT_EQ(fs.list_files(host("brak.ini")), Names{});
  EXPECT_EQ(fs.list_files(host("Brak\\*.ini")), Names{});

  HostCharset utf8(Charset::utf8);
  EXPECT_EQ(fs.list_files(host("*.ini")),
            (Names{"B.INI", "Struktura.ini", "a.ini", "łotewski.ini", "日本.ini"}));
}

TEST_F(WindowsFileSystemTest, DeviceIsWrittenThroughAndNeverReplacedOrRead) {
  EXPECT_TRUE(fs.path_exists(host("NUL")));
  EXPECT_FALSE(fs.file_exists(host("NUL")));
  EXPECT_TRUE(fs.write_file(host("NUL"), "x"));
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

  ASSERT_TRUE(fs.write_file(host("plik.ini"), "x"));
  Names left = {elsewhere, other, living, "plik.ini"};
  std::sort(left.begin(), left.end());
  EXPECT_EQ(native_names(dir.path()), left);
}

TEST_F(WindowsFileSystemTest, CreateDirectoryNeedsItsParentAndMayExist) {
  ASSERT_TRUE(fs.create_directory(host("Tlumaczenie")));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("Tlumaczenie")));
  EXPECT_TRUE(fs.create_directory(host("Tlumaczenie")));
  EXPECT_TRUE(fs.create_directory(host("TLUMACZENIE\\")));
  EXPECT_EQ(native_names(dir.path()), Names{"Tlumaczenie"});

  EXPECT_FALSE(fs.create_directory(host("Brak\\Tlumaczenie")));
  write_native(dir.file("plik"), "");
  EXPECT_FALSE(fs.create_directory(host("plik")));
}

TEST_F(WindowsFileSystemTest, DeletingWhatIsNotThereIsOk) {
  EXPECT_TRUE(fs.delete_file(host("brak.ini")));
  EXPECT_TRUE(fs.delete_file(host("Brak\\brak.ini")));
  make_native_dir(dir.file("katalog"));
  EXPECT_FALSE(fs.delete_file(host("katalog")));  // not a file
  EXPECT_TRUE(native_exists(dir.file("katalog")));
}

TEST(WindowsFileSystemInUseTest, TheNativeOneIsTheWindowsOne) {
  EXPECT_NE(dynamic_cast<WindowsFileSystem*>(make_native_file_system().get()), nullptr);
  EXPECT_NE(dynamic_cast<WindowsFileSystem*>(&file_system()), nullptr);
}

// The file system with faults switched on in its platform calls.
class FaultyWindowsFileSystem : public WindowsFileSystem {
 public:
  std::size_t disk_space = std::numeric_limits<std::size_t>::max();  // then ERROR_DISK_FULL
  std::size_t largest_write = std::numeric_limits<std::size_t>::max();
  bool fail_writes = false;
  bool fail_flushes = false;
  bool fail_move = false;
  int busy_moves = 0;  // moves refused first as if another process had the file open
  int flushes = 0;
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
    ++flushes;
    return fail_flushes ? fail(ERROR_IO_DEVICE) : WindowsFileSystem::flush_file(file);
  }
  bool move_file(const std::wstring& from, const std::wstring& to, bool sync) override {
    ++moves;
    if (fail_move) return fail(ERROR_WRITE_PROTECT);
    if (busy_moves > 0) {
      --busy_moves;
      return fail(ERROR_SHARING_VIOLATION);
    }
    return WindowsFileSystem::move_file(from, to, sync);
  }

 private:
  static bool fail(DWORD error) {
    SetLastError(error);
    return false;
  }
};

TEST_F(WindowsFileSystemTest, AppendsGoToTheEndOfTheFileTheAppenderOpened) {
  write_native(dir.file("Struktura.ini"), "[Faktura]\r\nA=?");
  std::unique_ptr<FileAppender> appender;
  ASSERT_TRUE(fs.open_appender(host("struktura.ini"), appender));
  EXPECT_NE(appender->file_id(), 0u);
  EXPECT_EQ(appender->opened_size(), 14u);

  AppendPoint seen;
  std::uint64_t size_after = 0;
  const auto line = [&](const AppendPoint& at) {
    seen = at;
    return std::string(at.at_line_start ? "" : "\r\n") + "B=?\r\n";
  };
  ASSERT_TRUE(appender->append(line, &size_after));
  EXPECT_FALSE(seen.at_line_start);
  EXPECT_EQ(seen.size, 14u);
  EXPECT_EQ(seen.file_id, appender->file_id());
  EXPECT_EQ(size_after, 21u);
  ASSERT_TRUE(fs.append_file(host("Struktura.ini"), line));
  EXPECT_TRUE(seen.at_line_start);
  EXPECT_EQ(read_native(dir.file("Struktura.ini")), "[Faktura]\r\nA=?\r\nB=?\r\nB=?\r\n");

  // The appender keeps no handle open, so the file can be replaced; its
  // successor, of any size, is not appended to.
  FaultyWindowsFileSystem counted;
  ASSERT_TRUE(counted.write_file(host("Struktura.ini"), "[Inny]\r\n"));
  EXPECT_EQ(counted.moves, 1);
  Status status = appender->append(line);
  ASSERT_FALSE(status);
  EXPECT_NE(status.cause().find("replaced"), std::string::npos) << status.cause();
  EXPECT_EQ(read_native(dir.file("Struktura.ini")), "[Inny]\r\n");

  make_native_dir(dir.file("katalog.ini"));
  EXPECT_FALSE(fs.append_file(host("katalog.ini"), line));
  EXPECT_FALSE(fs.append_file(host("brak.ini"), line));
  EXPECT_FALSE(fs.open_appender(host("brak.ini"), appender));
  EXPECT_FALSE(native_exists(dir.file("brak.ini")));
}

class WindowsAtomicWriteTest : public WindowsFileSystemTest {
 protected:
  const std::string old_content = "[Faktura]\r\nNetto=Net\r\n";
  const std::string new_content = std::string(100000, 'x');
};

TEST_F(WindowsAtomicWriteTest, FailedWriteLeavesTheOldFileWholeAndNoTemporaryFile) {
  struct Fault {
    const char* name;
    void (*inject)(FaultyWindowsFileSystem&);
    const char* cause;
  };
  const Fault faults[] = {
      {"failed write", [](FaultyWindowsFileSystem& f) { f.fail_writes = true; }, "cannot write"},
      {"full disk", [](FaultyWindowsFileSystem& f) { f.disk_space = 4096; }, "(112)"},
      {"empty disk", [](FaultyWindowsFileSystem& f) { f.disk_space = 0; }, "(112)"},
      {"failed flush", [](FaultyWindowsFileSystem& f) { f.fail_flushes = true; }, "cannot flush"},
      {"move never happens", [](FaultyWindowsFileSystem& f) { f.fail_move = true; }, "cannot replace"},
  };
  for (const Fault& fault : faults) {
    write_native(dir.file("Angielski.ini"), old_content);
    FaultyWindowsFileSystem with_fault;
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

TEST_F(WindowsAtomicWriteTest, MoveRefusedWhileTheFileIsOpenElsewhereIsTriedAgain) {
  FaultyWindowsFileSystem busy;
  write_native(dir.file("Angielski.ini"), old_content);
  busy.busy_moves = 3;
  ASSERT_TRUE(busy.write_file(host("angielski.ini"), new_content));
  EXPECT_EQ(busy.moves, 4);
  EXPECT_EQ(busy.flushes, 1);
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

  ASSERT_TRUE(fs.write_file(host("UKRYTY.INI"), new_content));
  EXPECT_EQ(read_native(dir.file("ukryty.ini")), new_content);
  EXPECT_NE(GetFileAttributesW(hidden.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);

  EXPECT_FALSE(fs.write_file(host("tylko.ini"), new_content));
  EXPECT_EQ(read_native(dir.file("tylko.ini")), old_content);
  SetFileAttributesW(read_only.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(native_names(dir.path()), (Names{"tylko.ini", "ukryty.ini"}));
}

TEST_F(WindowsAtomicWriteTest, ShortWritesStillWriteEverything) {
  FaultyWindowsFileSystem faulty;
  write_native(dir.file("Angielski.ini"), old_content);
  faulty.largest_write = 777;
  ASSERT_TRUE(faulty.write_file(host("angielski.ini"), new_content));
  EXPECT_EQ(read_native(dir.file("Angielski.ini")), new_content);
  EXPECT_EQ(native_names(dir.path()), Names{"Angielski.ini"});
}

TEST_F(WindowsAtomicWriteTest, WithoutSyncNothingIsFlushed) {
  FaultyWindowsFileSystem faulty;
  faulty.fail_flushes = true;
  ASSERT_TRUE(faulty.write_file(host("nowy.ini"), new_content, WriteOptions{.sync = false}));
  EXPECT_EQ(read_native(dir.file("nowy.ini")), new_content);
  EXPECT_EQ(faulty.flushes, 0);
}

}  // namespace
}  // namespace tlumacz::host
