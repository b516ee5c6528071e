// The POSIX file system's cheap repeated operations: a noted absence that a
// later test trusts only while nothing can have appeared, appends only to a
// regular file, and a lock kept open between holds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "host/file_system.hpp"
#include "host/posix/file_system.hpp"
#include "host/testing/testing.hpp"

namespace tlumacz::host {
namespace {

using testing::make_native_dir;
using testing::read_native;
using testing::TempDir;
using testing::write_native;

// Dates a native directory an hour back, as in a store that is in use.
void settle(const std::string& directory) {
  // The probe notes no absence in a directory changed a moment ago, so without this step the tests
  // would find nothing noted.
  std::filesystem::last_write_time(
      directory, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
}

// Starts each test with an empty Tlumaczenie/Bazowe whose directory times are already old enough
// for an absence to be noted.
class AbsenceTest : public ::testing::Test {
 protected:
  AbsenceTest() {
    make_native_dir(dir.file("Tlumaczenie/Bazowe"));
    // Dating back comes after both directories exist, because creating Bazowe gives Tlumaczenie a
    // fresh time again.
    settle(dir.file("Tlumaczenie/Bazowe"));
    settle(dir.file("Tlumaczenie"));
  }
  std::string host(std::string_view relative) const {
    // Joins a native prefix to a host part with backslashes: "Bazowe\\angielski.ini" becomes the
    // temporary directory followed by /Tlumaczenie\Bazowe\angielski.ini.
    return dir.path() + "/Tlumaczenie\\" + std::string(relative);
  }
  // Notes the absence of the file, expecting it noted.
  Absence noted(std::string_view relative) {
    Absence absence;
    // EXPECT rather than ASSERT, since the ASSERT macros return without a value and so fit only
    // void functions.
    EXPECT_FALSE(fs.probe_file(host(relative), absence));
    EXPECT_TRUE(absence.noted) << relative;
    EXPECT_TRUE(fs.still_absent(absence)) << relative;
    return absence;
  }

  // Declared before fs, so the directory exists first and is removed last.
  TempDir dir;
  PosixFileSystem fs;
};

// Every way in which a file can come to be at the path ends the absence.
TEST_F(AbsenceTest, AFileThatAppearsLaterIsAlwaysFound) {
  // One way for a file to appear. make is a plain function pointer, so the lambdas capture nothing
  // and get the directory as an argument.
  struct Case {
    const char* name;
    const char* looked_for;
    void (*make)(const TempDir&);
  };
  const Case cases[] = {
      {"created as named", "Bazowe\\angielski.ini",
       [](const TempDir& d) { write_native(d.file("Tlumaczenie/Bazowe/angielski.ini"), "x"); }},
      {"created in another case", "Bazowe\\angielski.ini",
       [](const TempDir& d) { write_native(d.file("Tlumaczenie/Bazowe/ANGIELSKI.INI"), "x"); }},
      {"renamed into place", "Bazowe\\angielski.ini",
       [](const TempDir& d) {
         // Written outside Bazowe first, so the rename is the only change that Bazowe itself sees.
         write_native(d.file("Tlumaczenie/x.tmp"), "x");
         std::rename(d.file("Tlumaczenie/x.tmp").c_str(),
                     d.file("Tlumaczenie/Bazowe/angielski.ini").c_str());
       }},
      {"directory replaced by one holding it", "Bazowe\\angielski.ini",
       [](const TempDir& d) {
         make_native_dir(d.file("Nowe"));
         write_native(d.file("Nowe/angielski.ini"), "x");
         // The new directory already held the file before it arrived, so no entry is ever added to
         // the directory that was probed; the path simply comes to name another one.
         std::filesystem::remove_all(d.file("Tlumaczenie/Bazowe"));
         std::filesystem::rename(d.file("Nowe"), d.file("Tlumaczenie/Bazowe"));
       }},
      {"missing directory created with it", "Brak\\angielski.ini",
       [](const TempDir& d) {
         // Here the directory itself was missing, so the change shows in Tlumaczenie. It is made
         // as "brak" though "Brak" was looked for, which covers the difference in case as well.
         make_native_dir(d.file("Tlumaczenie/brak"));
         write_native(d.file("Tlumaczenie/brak/angielski.ini"), "x");
       }},
  };
  for (const Case& c : cases) {
    // Each case leaves files behind, so the tree is rebuilt, and then dated back again because
    // rebuilding renews the times.
    std::filesystem::remove_all(dir.file("Tlumaczenie"));
    make_native_dir(dir.file("Tlumaczenie/Bazowe"));
    settle(dir.file("Tlumaczenie/Bazowe"));
    settle(dir.file("Tlumaczenie"));
    const Absence absence = noted(c.looked_for);
    c.make(dir);
    // Two separate claims: the note no longer holds, and a full lookup does find the file.
    EXPECT_FALSE(fs.still_absent(absence)) << c.name;
    EXPECT_TRUE(fs.file_exists(host(c.looked_for))) << c.name;
  }
}

TEST_F(AbsenceTest, NothingIsNotedWhereTheDirectoryTimesCannotBeTrusted) {
  Absence absence;
  // Changed a moment ago: another entry may come within the same clock tick.
  write_native(dir.file("Tlumaczenie/Bazowe/inny.ini"), "x");
  // The answer "no file" and the note are independent: the probe reports the absence correctly yet
  // leaves nothing to rely on later.
  EXPECT_FALSE(fs.probe_file(host("Bazowe\\angielski.ini"), absence));
  EXPECT_FALSE(absence.noted);
  EXPECT_FALSE(fs.still_absent(absence));
  // Reached by a search without regard to case.
  settle(dir.file("Tlumaczenie/Bazowe"));
  // With the directory dated back, only the spelling is left as a reason: the directory on disk is
  // Bazowe, not BAZOWE.
  EXPECT_FALSE(fs.probe_file(host("BAZOWE\\angielski.ini"), absence));
  EXPECT_FALSE(absence.noted);
  // There is a file.
  write_native(dir.file("Tlumaczenie/Bazowe/angielski.ini"), "x");
  EXPECT_TRUE(fs.probe_file(host("Bazowe\\angielski.ini"), absence));
  EXPECT_FALSE(absence.noted);
}

// --- Appends ---------------------------------------------------------------

TEST(PosixAppend, FifoIsNotAppendedToNorWaitedFor) {
  TempDir dir;
  PosixFileSystem fs;
  const std::string path = dir.file("Struktura.ini");
  auto line = [](const AppendPoint&) { return std::string("x=?\r\n"); };
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  EXPECT_FALSE(fs.append_file(path, line)) << "and does not wait for a reader";
  std::unique_ptr<FileAppender> appender;
  EXPECT_FALSE(fs.open_appender(path, appender));
}

// --- A lock kept open between holds -------------------------------------------

LockDeadline soon() { return std::chrono::steady_clock::now() + std::chrono::seconds(5); }

TEST(KeptLock, IsTakenAgainUnlessItsFileWasDeletedOrReplaced) {
  TempDir dir;
  PosixFileSystem fs;
  const std::string path = dir.file("tlumacz.lock");
  std::unique_ptr<FileLock> lock;
  ASSERT_TRUE(fs.lock_file(path, lock, soon()));
  ASSERT_TRUE(lock->release());
  std::unique_ptr<FileLock> other;
  ASSERT_TRUE(fs.lock_file(path, other, soon())) << "released: another holder gets it";
  other.reset();
  EXPECT_TRUE(lock->take_again(soon()));
  ASSERT_TRUE(lock->release());
  std::filesystem::remove(path);
  EXPECT_FALSE(lock->take_again(soon())) << "no one else locks a deleted file";
  write_native(path + ".new", "");
  ASSERT_TRUE(fs.lock_file(path, other, soon()));
  ASSERT_TRUE(other->release());
  std::filesystem::rename(path + ".new", path);
  EXPECT_FALSE(other->take_again(soon())) << "nor one that another file replaced";
}

// A child process shares its parent's open files: a kept lock is not taken
// again there, so that parent and child lock files of their own.
TEST(KeptLock, IsNotTakenAgainInAForkedChild) {
  TempDir dir;
  PosixFileSystem fs;
  std::unique_ptr<FileLock> lock;
  ASSERT_TRUE(fs.lock_file(dir.file("tlumacz.lock"), lock, soon()));
  ASSERT_TRUE(lock->release());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(lock->take_again(soon()) ? 1 : 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(lock->take_again(soon())) << "the parent still can";
}

}  // namespace
}  // namespace tlumacz::host
