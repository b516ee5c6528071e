// The cases that every platform's file system must pass: host paths, names
// without regard to case, listings by mask, appends, and writes that replace
// a file whole or not at all. A platform's test file instantiates them with
// its traits:
//   FileSystem   the platform's file system;
//   Faulty       it with faults in its platform calls: fail_writes,
//                disk_space (then a full disk), largest_write, fail_syncs,
//                fail_replace (the temporary file never takes the file's
//                place) and syncs (how many syncs were asked for);
//   kMissingCause, kWriteCause, kFullDiskCause, kSyncCause: what the cause
//                of the matching failure holds.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/charset.hpp"
#include "host/file_system.hpp"
#include "host/testing/testing.hpp"

namespace tlumacz::host::cases {

using Names = std::vector<std::string>;

// Runs a platform's file system on a fresh temporary directory, while the native helpers set up
// and inspect the disk directly, so that the code under test does not vouch for itself. Host paths
// go in as CP852 text unless a test puts a UTF-8 set over the fixture's. Tests of faults make
// their own Traits::Faulty in place of fs and work in the same directory. The base class depends
// on the template parameter, so tests must reach its members through this->. A new case must also
// be added to the registration at the end.
template <class Traits>
class FileSystemCases : public ::testing::Test {
 protected:
  // The host path of relative (written with "\") inside the temporary directory.
  std::string host(std::string_view relative) const {
    return dir.path() + "\\" + std::string(relative);
  }

  // Declared first so that CP852 is set before the directory and the file system are made and
  // stays set until both are gone. Members are destroyed in reverse, so fs also goes before its
  // directory is removed.
  testing::HostCharset charset{Charset::cp852};
  testing::TempDir dir;
  typename Traits::FileSystem fs;
};

// Declares the suite without any types; it yields tests only once a platform's file instantiates
// it with its traits.
TYPED_TEST_SUITE_P(FileSystemCases);

using testing::make_native_dir;
using testing::native_exists;
using testing::native_names;
using testing::read_native;
using testing::write_native;

TYPED_TEST_P(FileSystemCases, HostPathsReachTheNativeFile) {
  const std::string& d = this->dir.path();
  make_native_dir(this->dir.file("Tlumaczenie"));
  write_native(this->dir.file("Tlumaczenie/Struktura.ini"), "[Faktura]\r\n");
  // Five spellings of one file. "Brak" does not exist, so "Brak\.." has to be cancelled out in the
  // path's text; a POSIX system asked to walk through it would report a missing directory.
  const std::string paths[] = {
      d + "/Tlumaczenie\\Struktura.ini",
      d + "/Tlumaczenie/Struktura.ini",
      d + "\\.\\Tlumaczenie\\.\\Struktura.ini",
      d + "\\Brak\\..\\Tlumaczenie\\Struktura.ini",
      d + "/TLUMACZENIE\\struktura.INI",
  };
  for (const std::string& path : paths) {
    EXPECT_TRUE(this->fs.file_exists(path)) << path;
    std::string content;
    ASSERT_TRUE(this->fs.read_file(path, content)) << path;
    EXPECT_EQ(content, "[Faktura]\r\n") << path;
  }
}

TYPED_TEST_P(FileSystemCases, MissingFilesAndDirectoriesAreNoFiles) {
  auto& fs = this->fs;
  make_native_dir(this->dir.file("Katalog"));
  EXPECT_FALSE(fs.file_exists(this->host("brak.ini")));
  EXPECT_FALSE(fs.file_exists(this->host("Brak\\brak.ini")));
  EXPECT_FALSE(fs.file_exists(this->host("katalog")));  // a directory is not a file
  EXPECT_FALSE(fs.file_exists(""));

  // Starts non-empty to show that a failed read clears the caller's string and does not leave old
  // text that could pass for the file's content.
  std::string content = "old";
  Status status = fs.read_file(this->host("brak.ini"), content);
  ASSERT_FALSE(status);
  EXPECT_NE(status.cause().find(TypeParam::kMissingCause), std::string::npos) << status.cause();
  EXPECT_EQ(content, "");
  EXPECT_FALSE(fs.read_file(this->host("Brak\\brak.ini"), content));
  EXPECT_FALSE(fs.read_file(this->host("Katalog"), content));
  // The explicit length keeps the NUL inside the path. As a plain literal the name would end after
  // "a".
  EXPECT_FALSE(fs.read_file(this->host(std::string("a\0b", 3)), content));
}

TYPED_TEST_P(FileSystemCases, WriteReplacesTheFileReachedInAnotherCase) {
  write_native(this->dir.file("Angielski.ini"), "old");
  ASSERT_TRUE(this->fs.write_file(this->host("ANGIELSKI.INI"), "new", {}));
  // One entry under its old spelling: the replacement must take the name found on disk, not the
  // one asked for. On a file system that tells case apart, using the latter would leave two files.
  EXPECT_EQ(native_names(this->dir.path()), Names{"Angielski.ini"});
  EXPECT_EQ(read_native(this->dir.file("Angielski.ini")), "new");

  ASSERT_TRUE(this->fs.delete_file(this->host("angielski.ini")));
  EXPECT_EQ(native_names(this->dir.path()), Names{});
}

TYPED_TEST_P(FileSystemCases, WriteCreatesTheNameAsGivenInTheDirectoryFoundWithoutCase) {
  auto& fs = this->fs;
  make_native_dir(this->dir.file("Bazowe"));
  // The two parts of the path are treated differently: "BAZOWE" is matched to the existing
  // "Bazowe", while the new file's name keeps the spelling given. The content has a NUL in the
  // middle, so the data must be written by its length.
  ASSERT_TRUE(fs.write_file(this->host("BAZOWE\\Niemiecki.ini"), std::string("a\0b", 3), {}));
  EXPECT_EQ(native_names(this->dir.file("Bazowe")), Names{"Niemiecki.ini"});
  EXPECT_EQ(read_native(this->dir.file("Bazowe/Niemiecki.ini")), std::string("a\0b", 3));

  ASSERT_TRUE(fs.write_file(this->host("Bazowe/pusty.ini"), "", {}));
  EXPECT_TRUE(fs.file_exists(this->host("bazowe\\PUSTY.ini")));
  EXPECT_EQ(read_native(this->dir.file("Bazowe/pusty.ini")), "");

  // A write does not create missing parents, and the cause names the directory that was not found.
  Status status = fs.write_file(this->host("Brak\\plik.ini"), "x", {});
  ASSERT_FALSE(status);
  EXPECT_NE(status.cause().find("Brak"), std::string::npos) << status.cause();
  make_native_dir(this->dir.file("katalog.ini"));
  EXPECT_FALSE(fs.write_file(this->host("katalog.ini"), "x", {}));
  // Neither refused write may leave anything behind, be it a new "Brak" directory or a temporary
  // file.
  EXPECT_EQ(native_names(this->dir.path()), (Names{"Bazowe", "katalog.ini"}));
}

TYPED_TEST_P(FileSystemCases, Cp852NamesBecomeUnicodeNativeNames) {
  auto& fs = this->fs;
  ASSERT_TRUE(fs.write_file(this->host("\x88otewski.ini"), "lv", {}));  // łotewski.ini
  EXPECT_EQ(native_names(this->dir.path()), Names{"łotewski.ini"});
  EXPECT_TRUE(fs.file_exists(this->host("\x9DOTEWSKI.INI")));       // ŁOTEWSKI.INI
  // Listed names come back in the host set, so they can be joined into host paths as they are. The
  // native name "łotewski.ini" is returned with byte 0x88 for "ł".
  EXPECT_EQ(fs.list_files(this->host("*.ini")), Names{"\x88otewski.ini"});

  ASSERT_TRUE(fs.create_directory(this->host("J\xA9zyki")));        // Języki
  EXPECT_EQ(native_names(this->dir.path()), (Names{"Języki", "łotewski.ini"}));

  // Covers the fixture's CP852 for the rest of the test. The file made through a CP852 name must
  // now be found by its UTF-8 spelling, so nothing about the path may depend on the set it was
  // created under.
  testing::HostCharset utf8(Charset::utf8);
  EXPECT_TRUE(fs.file_exists(this->host("ŁOTEWSKI.ini")));
  EXPECT_FALSE(fs.write_file(this->host("z\xFF.ini"), "x", {}));  // not UTF-8
}

TYPED_TEST_P(FileSystemCases, ListGivesRegularFilesMatchingTheirLongNames) {
  auto& fs = this->fs;
  for (const char* name : {"a.ini", "B.INI", "Struktura.ini", "c.txt", "x.ini.bak", "x.inix",
                           "łotewski.ini", "日本.ini"}) {
    write_native(this->dir.file(name), "");
  }
  // Matches the mask by name but must stay out of every list, as only regular files count.
  make_native_dir(this->dir.file("katalog.ini"));
  // Where the file system keeps short names too, "x.inix" has one that ends
  // in ".INI"; only long names count.
  EXPECT_EQ(fs.list_files(this->host("*.ini")),
            (Names{"B.INI", "Struktura.ini", "a.ini", "\x88otewski.ini"}));  // 日本 has no CP852
  EXPECT_EQ(fs.list_files(this->dir.path() + "/*.INI"), fs.list_files(this->host("*.ini")));
  // "?" stands for exactly one character and "*" may run over further dots: "x.ini.bak" matches as
  // "x", ".", "ini.bak", while "Struktura.ini" fails on its second character.
  EXPECT_EQ(fs.list_files(this->host("?.*")), (Names{"B.INI", "a.ini", "c.txt", "x.ini.bak", "x.inix"}));
  EXPECT_EQ(fs.list_files(this->host("brak.ini")), Names{});
  // A missing directory gives an empty list just as a mask without matches does; a caller cannot
  // tell the two apart from the result.
  EXPECT_EQ(fs.list_files(this->host("Brak\\*.ini")), Names{});

  // With UTF-8 as the host set every name can be expressed, so "日本.ini" joins the list that left
  // it out above. The order is by bytes: capitals, then small letters, then the names beginning
  // outside ASCII.
  testing::HostCharset utf8(Charset::utf8);
  EXPECT_EQ(fs.list_files(this->host("*.ini")),
            (Names{"B.INI", "Struktura.ini", "a.ini", "łotewski.ini", "日本.ini"}));
}

TYPED_TEST_P(FileSystemCases, CreateDirectoryNeedsItsParentAndMayExist) {
  auto& fs = this->fs;
  ASSERT_TRUE(fs.create_directory(this->host("Tlumaczenie")));
  EXPECT_TRUE(std::filesystem::is_directory(this->dir.file("Tlumaczenie")));
  EXPECT_TRUE(fs.create_directory(this->host("Tlumaczenie")));
  // An existing directory counts as success even when named in another case and with a trailing
  // separator, and no second entry may appear.
  EXPECT_TRUE(fs.create_directory(this->host("TLUMACZENIE\\")));
  EXPECT_EQ(native_names(this->dir.path()), Names{"Tlumaczenie"});

  // Creates one level only: the missing parent makes it fail.
  EXPECT_FALSE(fs.create_directory(this->host("Brak\\Tlumaczenie")));
  write_native(this->dir.file("plik"), "");
  // A regular file of that name is not taken for an existing directory.
  EXPECT_FALSE(fs.create_directory(this->host("plik")));
}

// A file copied with its old modification time (cp -p, tar, touch -d) was
// changed just now all the same: its stamp is not settled until its
// status-change time, which nothing sets back, is old too.
TYPED_TEST_P(FileSystemCases, ABackdatedFileIsNotSettledWhileJustChanged) {
  write_native(this->dir.file("angielski.ini"), "[S]\r\nk=v\r\n");
  std::filesystem::last_write_time(this->dir.file("angielski.ini"),
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  FileStamp stamp;
  ASSERT_TRUE(this->fs.stamp_file(this->host("angielski.ini"), stamp));
  ASSERT_GT(stamp.granularity_ns, 0);
  ASSERT_LE(stamp.granularity_ns, kCoarsestGranularity);
  // Checked only for the coarsest granularity. With a finer one, enough time may have passed
  // between the write and the stamp for the file to be settled already, so either answer would be
  // right.
  if (stamp.granularity_ns == kCoarsestGranularity) {
    EXPECT_FALSE(stamp.settled);
  }
  // The limit is strict: more than one granularity must have passed since the change. With a
  // change at 1000 and a granularity of 100, the stamp is settled at 1101 but not yet at 1100.
  EXPECT_TRUE(is_settled(stamp, stamp.changed_ns + stamp.granularity_ns + 1));
  EXPECT_FALSE(is_settled(stamp, stamp.changed_ns + stamp.granularity_ns));
}

TYPED_TEST_P(FileSystemCases, DeletingWhatIsNotThereIsOk) {
  auto& fs = this->fs;
  // What counts is that no file is there afterwards, so a missing file, or even a missing
  // directory on the way to it, is success.
  EXPECT_TRUE(fs.delete_file(this->host("brak.ini")));
  EXPECT_TRUE(fs.delete_file(this->host("Brak\\brak.ini")));
  make_native_dir(this->dir.file("katalog"));
  EXPECT_FALSE(fs.delete_file(this->host("katalog")));  // not a file
  EXPECT_TRUE(native_exists(this->dir.file("katalog")));
}

TYPED_TEST_P(FileSystemCases, TheNativeOneIsThePlatforms) {
  using Platform = typename TypeParam::FileSystem;
  EXPECT_NE(dynamic_cast<Platform*>(make_native_file_system().get()), nullptr);
  // Also requires that no earlier test has left a file system of another class installed as the
  // global one.
  EXPECT_NE(dynamic_cast<Platform*>(&file_system()), nullptr);
}

TYPED_TEST_P(FileSystemCases, AppendsGoToTheEndOfTheFileTheAppenderOpened) {
  auto& fs = this->fs;
  const std::string path = this->dir.file("Struktura.ini");
  // Eight bytes, "[A]\r\n" and "x=?", with no line break at the end, so that the first append
  // starts in the middle of a line.
  write_native(path, "[A]\r\nx=?");
  std::unique_ptr<FileAppender> appender;
  ASSERT_TRUE(fs.open_appender(this->host("STRUKTURA.INI"), appender));
  EXPECT_NE(appender->file_id(), 0u);
  EXPECT_EQ(appender->opened_size(), 8u);
  std::vector<AppendPoint> seen;
  // Makes the text from the state found at each append, adding a line break only where the last
  // line is unfinished. The sizes follow from this: 8 + 2 + 5 = 15 after the first append, then 20
  // and 25.
  const auto line = [&](const AppendPoint& at) {
    seen.push_back(at);
    return std::string(at.at_line_start ? "" : "\r\n") + "y=?\r\n";
  };
  std::uint64_t size = 0;
  ASSERT_TRUE(appender->append(line, &size));
  ASSERT_TRUE(appender->append(line, &size));
  write_native(path + ".other", "");  // the directory changes, the file does not
  ASSERT_TRUE(fs.append_file(this->host("Struktura.ini"), line, &size));
  EXPECT_EQ(read_native(path), "[A]\r\nx=?\r\ny=?\r\ny=?\r\ny=?\r\n");
  EXPECT_EQ(size, read_native(path).size());
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_FALSE(seen[0].at_line_start);
  EXPECT_EQ(seen[0].size, 8u);
  EXPECT_EQ(seen[1].size, 15u);
  EXPECT_TRUE(seen[1].at_line_start);
  EXPECT_EQ(seen[1].file_id, appender->file_id());
  // An append by path and one through the appender must report the same identity for the same
  // file, or callers could not match the two.
  EXPECT_EQ(seen[2].file_id, appender->file_id());

  // The file can be replaced while the appender lives; its successor, of
  // any size, is not appended to, and neither is a deleted file.
  ASSERT_TRUE(fs.write_file(this->host("Struktura.ini"), "[Inny]\r\n", {}));
  // The appender is bound to the file it opened, not to the path. It has to notice the replacement
  // and fail, since the text would otherwise go to a file no longer reachable or to one that its
  // caller never saw.
  EXPECT_FALSE(appender->append(line));
  EXPECT_EQ(read_native(path), "[Inny]\r\n");
  ASSERT_TRUE(fs.delete_file(this->host("Struktura.ini")));
  EXPECT_FALSE(appender->append(line));
  EXPECT_FALSE(native_exists(path));

  make_native_dir(this->dir.file("katalog.ini"));
  EXPECT_FALSE(fs.append_file(this->host("katalog.ini"), line));
  // Appending does not create a file, unlike write_file; the last line of the test checks that
  // none has appeared.
  EXPECT_FALSE(fs.append_file(this->host("brak.ini"), line));
  EXPECT_FALSE(fs.open_appender(this->host("brak.ini"), appender));
  EXPECT_FALSE(native_exists(this->dir.file("brak.ini")));
}

// --- Writes under faults -------------------------------------------------------

const std::string kOldContent = "[Faktura]\r\nNetto=Net\r\n";
// Long enough for the faults to strike midway: it exceeds the 4096 bytes of the full disk, and in
// pieces of at most 777 bytes it takes at least 129 writes.
const std::string kNewContent = std::string(100000, 'x');

TYPED_TEST_P(FileSystemCases, FailedWriteLeavesTheOldFileWholeAndNoTemporaryFile) {
  using Faulty = typename TypeParam::Faulty;
  struct Fault {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*inject)(Faulty&);
    std::string_view cause;
  };
  // The faults hit successive stages of a replacing write: the first byte, the middle of the data,
  // the sync, and the moment the temporary file takes the file's place. At each of them the old
  // file must still be whole.
  const Fault faults[] = {
      {"failed write", [](Faulty& f) { f.fail_writes = true; }, TypeParam::kWriteCause},
      {"full disk", [](Faulty& f) { f.disk_space = 4096; }, TypeParam::kFullDiskCause},
      {"empty disk", [](Faulty& f) { f.disk_space = 0; }, TypeParam::kFullDiskCause},
      {"failed sync", [](Faulty& f) { f.fail_syncs = true; }, TypeParam::kSyncCause},
      {"file never replaced", [](Faulty& f) { f.fail_replace = true; }, "cannot replace"},
  };
  for (const Fault& fault : faults) {
    write_native(this->dir.file("Angielski.ini"), kOldContent);
    // Made anew for each fault, so that faults do not add up and the cause checked below belongs
    // to this one alone.
    Faulty with_fault;
    fault.inject(with_fault);

    Status status = with_fault.write_file(this->host("angielski.ini"), kNewContent, {});
    ASSERT_FALSE(status) << fault.name;
    EXPECT_NE(status.cause().find(fault.cause), std::string::npos)
        << fault.name << ": " << status.cause();
    EXPECT_EQ(read_native(this->dir.file("Angielski.ini")), kOldContent) << fault.name;
    // A single entry shows that the temporary file was removed after the failure, too.
    EXPECT_EQ(native_names(this->dir.path()), Names{"Angielski.ini"}) << fault.name;

    // Repeats the fault with no old file in the way: the new name must not appear, not even with
    // part of the content.
    EXPECT_FALSE(with_fault.write_file(this->host("nowy.ini"), kNewContent, {})) << fault.name;
    EXPECT_EQ(native_names(this->dir.path()), Names{"Angielski.ini"}) << fault.name;
  }
}

TYPED_TEST_P(FileSystemCases, ShortWritesStillWriteEverything) {
  typename TypeParam::Faulty faulty;
  write_native(this->dir.file("Angielski.ini"), kOldContent);
  // Makes each platform write take only part of what it is offered, so the writer has to carry on
  // from where the last one stopped until nothing is left.
  faulty.largest_write = 777;
  ASSERT_TRUE(faulty.write_file(this->host("angielski.ini"), kNewContent, {}));
  EXPECT_EQ(read_native(this->dir.file("Angielski.ini")), kNewContent);
  EXPECT_EQ(native_names(this->dir.path()), Names{"Angielski.ini"});
}

TYPED_TEST_P(FileSystemCases, WithoutSyncNothingIsSynced) {
  typename TypeParam::Faulty faulty;
  // A sync asked for in spite of the option would fail. The count checked at the end also catches
  // one whose failure was ignored.
  faulty.fail_syncs = true;
  ASSERT_TRUE(faulty.write_file(this->host("nowy.ini"), kNewContent, WriteOptions{.sync = false}));
  EXPECT_EQ(read_native(this->dir.file("nowy.ini")), kNewContent);
  EXPECT_EQ(faulty.syncs, 0);
}

// A range of a file: the bytes asked for, fewer where the file ends.
TYPED_TEST_P(FileSystemCases, RangeGivesTheBytesAskedForUpToTheEnd) {
  // Twenty bytes: the first line with its break fills 0 to 10, so "Razem" starts at 11 and
  // "=?\r\n" at 16. Asking for 100 bytes from there gives the last 4, and a range starting at 40,
  // past the end, succeeds with nothing.
  write_native(this->dir.file("Struktura.ini"), "[Faktura]\r\nRazem=?\r\n");
  struct Case {
    std::uint64_t offset, size;
    std::string bytes;
  } cases[] = {{0, 9, "[Faktura]"}, {11, 5, "Razem"}, {16, 100, "=?\r\n"}, {40, 3, ""}};
  for (const Case& c : cases) {
    std::string content;
    ASSERT_TRUE(this->fs.read_range(this->host("STRUKTURA.ini"), c.offset, c.size, content)) << c.offset;
    EXPECT_EQ(content, c.bytes) << c.offset;
  }
  std::string content;
  EXPECT_FALSE(this->fs.read_range(this->host("brak.ini"), 0, 1, content));
}

// Parts of a file opened for them: the bytes asked for, and a failed read
// once the file is cut short under it.
TYPED_TEST_P(FileSystemCases, PartsAreReadUntilTheFileIsCut) {
  const std::string native = this->dir.file("Struktura.ini");
  write_native(native, "[Faktura]\r\nRazem=?\r\n");
  // The 20 passed here is the length of the content just written.
  const std::unique_ptr<FileParts> parts = this->fs.open_parts(this->host("STRUKTURA.ini"), 20);
  std::string content;
  ASSERT_TRUE(parts && parts->read(11, 5, content));
  EXPECT_EQ(content, "Razem");
  // Leaves 12 bytes, so of the range 11 to 15 only the "R" remains. Unlike read_range, which
  // returns what there is, the parts must then fail and not hand out a shortened piece.
  std::filesystem::resize_file(native, 12);
  EXPECT_FALSE(parts->read(11, 5, content));
}

// Googletest compares this list with the tests defined above when the program starts and stops on
// a mismatch, so a case added, renamed or removed has to be changed here as well. The order of the
// names does not matter.
REGISTER_TYPED_TEST_SUITE_P(FileSystemCases, ABackdatedFileIsNotSettledWhileJustChanged, HostPathsReachTheNativeFile,
                            MissingFilesAndDirectoriesAreNoFiles,
                            WriteReplacesTheFileReachedInAnotherCase,
                            WriteCreatesTheNameAsGivenInTheDirectoryFoundWithoutCase,
                            Cp852NamesBecomeUnicodeNativeNames,
                            ListGivesRegularFilesMatchingTheirLongNames,
                            CreateDirectoryNeedsItsParentAndMayExist, DeletingWhatIsNotThereIsOk,
                            TheNativeOneIsThePlatforms, AppendsGoToTheEndOfTheFileTheAppenderOpened,
                            FailedWriteLeavesTheOldFileWholeAndNoTemporaryFile,
                            ShortWritesStillWriteEverything, WithoutSyncNothingIsSynced,
                            RangeGivesTheBytesAskedForUpToTheEnd, PartsAreReadUntilTheFileIsCut);

}  // namespace tlumacz::host::cases
