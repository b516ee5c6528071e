// What a replacing write leaves when its process is killed, and what it does
// with a path that is not a regular file: devices and FIFOs are written
// through, symbolic links followed, nothing but a regular file replaced.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/posix/file_system.hpp"
#include "host/testing/testing.hpp"

namespace tlumacz::host {
namespace {

using testing::make_native_dir;
using testing::native_names;
using testing::read_native;
using testing::TempDir;
using testing::write_native;
using Names = std::vector<std::string>;

// Dies (SIGKILL) in the middle of a write, or just before the rename.
class DyingFileSystem : public PosixFileSystem {
 public:
  enum class Death { in_write, before_rename };
  DyingFileSystem(Death death, bool unnamed) : death_(death), unnamed_(unnamed) {}

 protected:
  ssize_t write_some(int fd, const char* data, std::size_t size) override {
    // The first call is let through, so death comes at the second, with at most 4096 bytes of the
    // new content written.
    if (death_ == Death::in_write && written_ > 0) kill(getpid(), SIGKILL);
    // The cap forces a large content into several calls; without it one call could take everything
    // and there would be no middle to die in.
    ssize_t count = PosixFileSystem::write_some(fd, data, std::min<std::size_t>(size, 4096));
    // A failed call returns -1, which would wrap to a huge size if it were added.
    if (count > 0) written_ += static_cast<std::size_t>(count);
    return count;
  }
  bool rename_file(const std::string& from, const std::string& to) override {
    // SIGKILL cannot be caught and runs no destructors, so whatever stands on the disk now is what
    // the next process finds.
    if (death_ == Death::before_rename) kill(getpid(), SIGKILL);
    return PosixFileSystem::rename_file(from, to);
  }
  // Set by each case, so that both kinds of temporary file are tried whatever the base class would
  // choose.
  bool use_unnamed_temporary() override { return unnamed_; }

 private:
  Death death_;
  bool unnamed_;
  std::size_t written_ = 0;
};

class ReplacingWriteTest : public ::testing::Test {
 protected:
  ReplacingWriteTest() { alarm(20); }  // a write that waits fails the test
  // Cancels the pending alarm, which belongs to the process and would otherwise go off during a
  // later test.
  ~ReplacingWriteTest() override { alarm(0); }
  std::string host(std::string_view relative) const { return dir.path() + "\\" + std::string(relative); }

  // Runs the write in a child process that is killed during it.
  static void killed_write(DyingFileSystem::Death death, bool unnamed, const std::string& path) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Created in the child, so that the signal it sends to its own process spares the test
      // runner.
      DyingFileSystem dying(death, unnamed);
      (void)dying.write_file(path, std::string(1 << 20, 'n'), {});
      // Reached only if the write ended without the kill. The exit is then a normal one, which the
      // signal check in the parent reports, and the child never goes on into the rest of the test.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  }

  TempDir dir;
  PosixFileSystem fs;
};

// Support for O_TMPFILE depends on the file system that holds the directory, so it is tried on the
// very directory a case will use. The probe has no name and vanishes on close.
bool unnamed_files_work(const std::string& directory) {
  const int fd = open(directory.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

TEST_F(ReplacingWriteTest, KilledSaveLeavesTheOldFileAndNoTemporaryFile) {
  struct Case {
    const char* name;
    DyingFileSystem::Death death;
    bool unnamed;
    bool leaves_nothing_at_once;  // without a later write to clear up
  };
  // A file without a name disappears with its process, so death while writing leaves nothing. A
  // rename needs a name to start from, so by then the temporary file is visible and stays until a
  // later write removes it.
  const Case cases[] = {
      {"unnamed, killed while writing", DyingFileSystem::Death::in_write, true, true},
      {"unnamed, killed before the rename", DyingFileSystem::Death::before_rename, true, false},
      {"named, killed while writing", DyingFileSystem::Death::in_write, false, false},
  };
  for (const Case& c : cases) {
    // Each case gets its own subdirectory, so that one case's leftovers cannot show up in the
    // listing of another.
    const std::string sub = c.name;
    make_native_dir(dir.file(sub));
    if (c.unnamed && !unnamed_files_work(dir.file(sub))) continue;
    write_native(dir.file(sub + "/angielski.ini"), "old");
    killed_write(c.death, c.unnamed, host(sub + "\\angielski.ini"));
    EXPECT_EQ(read_native(dir.file(sub + "/angielski.ini")), "old") << c.name;
    if (c.leaves_nothing_at_once) {
      EXPECT_EQ(native_names(dir.file(sub)), Names{"angielski.ini"}) << c.name;
    }
    // The next process's first write into the directory clears up.
    ASSERT_TRUE(fs.write_file(host(sub + "\\polski.ini"), "new", {})) << c.name;
    EXPECT_EQ(native_names(dir.file(sub)), (Names{"angielski.ini", "polski.ini"})) << c.name;
  }
}

TEST_F(ReplacingWriteTest, TemporaryFilesThatMayStillBeInUseStay) {
  // A child that ends at once and is waited for yields a process number that no longer belongs to
  // a running process.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  const std::string dead = std::to_string(child);
  const std::string old_style = ".tlumacz-" + dead + "-1.tmp";
  const Names kept = {
      ".tlumacz-another.machine-" + dead + "-0.tmp",     // its process may live elsewhere
      old_style,                                          // not a name that this version makes
      ".tlumacz-x-" + std::to_string(getpid()) + "-0.tmp",  // a live process
  };
  for (const std::string& name : kept) write_native(dir.file(name), "x");
  // Two hours of age on the old-style name show that being old is not enough for a file to be
  // removed.
  const timespec two_hours_ago[2] = {{time(nullptr) - 7200, 0}, {time(nullptr) - 7200, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, dir.file(old_style).c_str(), two_hours_ago, 0), 0);

  ASSERT_TRUE(fs.write_file(host("polski.ini"), "new", {}));
  Names expected = kept;
  expected.push_back("polski.ini");
  // Vectors compare element by element, so the expected names must be in sorted order too.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(native_names(dir.path()), expected);
}

TEST_F(ReplacingWriteTest, DeviceIsWrittenThroughNeverReplaced) {
  ASSERT_TRUE(fs.write_file("/dev/null", "printout", {}));
  struct stat info;
  ASSERT_EQ(stat("/dev/null", &info), 0);
  // Had the write renamed a temporary file over the path, a regular file would stand here instead
  // of a character device.
  EXPECT_TRUE(S_ISCHR(info.st_mode));
  EXPECT_FALSE(fs.write_file("/dev/null", "x", {.regular_only = true}));
}

TEST_F(ReplacingWriteTest, FifoIsWrittenThroughToItsReader) {
  const std::string fifo = dir.file("wyjscie.po");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  // No reader exists yet, and a plain blocking open for writing would wait for one until the
  // alarm.
  EXPECT_FALSE(fs.write_file(host("wyjscie.po"), "x", {.regular_only = true})) << "no wait";
  std::string content;
  EXPECT_FALSE(fs.read_file(host("wyjscie.po"), content)) << "no wait for a writer";

  const pid_t reader = fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    std::string got;
    char buffer[4096];
    const int fd = open(fifo.c_str(), O_RDONLY);
    // read returns 0 once the writer has closed its end, which ends the loop with the whole
    // content collected.
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
    write_native(dir.file("got"), got);
    _exit(0);
  }
  // More than a Linux pipe holds by default (65536 bytes), so the write can finish only while the
  // reader keeps draining it.
  const std::string data(200000, 'p');
  EXPECT_TRUE(fs.write_file(host("wyjscie.po"), data, {}));
  // Waiting for the reader guarantees that "got" is complete before it is compared.
  ASSERT_EQ(waitpid(reader, nullptr, 0), reader);
  EXPECT_EQ(read_native(dir.file("got")), data);
  struct stat info;
  ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(ReplacingWriteTest, SymbolicLinkIsFollowedToItsTarget) {
  make_native_dir(dir.file("pliki"));
  write_native(dir.file("pliki/angielski.ini"), "old");
  ASSERT_EQ(symlink("pliki/angielski.ini", dir.file("link.ini").c_str()), 0);
  // A chain of two links: link2.ini leads to link.ini, which leads to the file. Relative targets
  // are resolved from the directory of the link.
  ASSERT_EQ(symlink("link.ini", dir.file("link2.ini").c_str()), 0);
  ASSERT_EQ(symlink("pliki/nowy.ini", dir.file("dangling.ini").c_str()), 0);

  // The capitals also check that a link's own name is found without regard to case.
  ASSERT_TRUE(fs.write_file(host("LINK2.ini"), "new", {}));
  EXPECT_EQ(read_native(dir.file("pliki/angielski.ini")), "new");
  ASSERT_TRUE(fs.write_file(host("dangling.ini"), "created", {}));
  EXPECT_EQ(read_native(dir.file("pliki/nowy.ini")), "created");
  for (const char* link : {"link.ini", "link2.ini", "dangling.ini"}) {
    struct stat info;
    ASSERT_EQ(lstat(dir.file(link).c_str(), &info), 0) << link;
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << link;
  }
  // Both writes landed in the target's directory and left no temporary file beside it.
  EXPECT_EQ(native_names(dir.file("pliki")), (Names{"angielski.ini", "nowy.ini"}));
}

// The write has to fail even without regular_only, and the directory has to survive it.
TEST_F(ReplacingWriteTest, DirectoryIsNeverReplaced) {
  make_native_dir(dir.file("katalog.ini"));
  EXPECT_FALSE(fs.write_file(host("katalog.ini"), "x", {}));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("katalog.ini")));
}

}  // namespace
}  // namespace tlumacz::host
