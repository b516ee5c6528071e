// The command's output files: a path that is not a regular file is written
// through, never replaced.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "cli/tests/command_fixture.hpp"
#include "host/testing/testing.hpp"

namespace tlumacz::cli {
namespace {

using testing::Outcome;

// Runs export with -o on several kinds of path and looks at the path afterwards, since a device,
// FIFO or link must still be what it was. Paths that lead into the store, directly, through a link
// or through "..", must be refused with the store left as it was. The constructor arms an alarm
// before each test and the destructor disarms it, so an export that blocks on a FIFO cannot hang
// the run.
class CliOutputFile : public testing::SampleStoreTest {
 protected:
  CliOutputFile() { alarm(30); }  // an output that waits fails the test
  ~CliOutputFile() override { alarm(0); }
  static mode_t kind(const std::string& path) {
    struct stat info;
    // lstat reports a link itself, where stat would report its target. A path that cannot be
    // examined gives 0, which equals none of the expected types.
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
  }
};

TEST_F(CliOutputFile, FileOfTheStoreIsRefused) {
  const auto before = snapshot();
  ASSERT_EQ(symlink(store_file("angielski.ini").c_str(), core.file("link.po").c_str()), 0);
  for (const std::string& output : {store_file("angielski.ini"), store_file("Bazowe/nowy.ini"),
                                   store_file("nowy.ini"), core.file("link.po"),
                                   core.file("Tlumaczenie/../Tlumaczenie/x.po")}) {
    const Outcome run = tlumacz({"export", "-l", "angielski", "-o", output});
    EXPECT_EQ(run.status, 1) << output;
    EXPECT_NE(run.err.find("is in the translation store"), std::string::npos) << run.err;
  }
  auto after = snapshot();
  // The link was made after the first snapshot, so its entry goes before the two are compared.
  after.erase("link.po");
  EXPECT_EQ(after, before);
}

TEST_F(CliOutputFile, DeviceIsWrittenNotReplaced) {
  const Outcome run = tlumacz({"export", "-l", "angielski", "-o", "/dev/null"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(kind("/dev/null"), S_IFCHR);
}

TEST_F(CliOutputFile, FifoIsWrittenToItsReader) {
  const std::string fifo = core.file("wyjscie.po");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  // Opening a FIFO for writing blocks until someone opens it for reading, so the reader must run
  // beside the command.
  const pid_t reader = fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    std::string got;
    char buffer[4096];
    const int fd = open(fifo.c_str(), O_RDONLY);
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) got.append(buffer, std::size_t(n));
    host::testing::write_native(core.file("got.po"), got);
    // _exit keeps the child from running on into the test's checks and the fixture's destructors.
    _exit(0);
  }
  const Outcome run = tlumacz({"export", "-l", "angielski", "-o", fifo});
  EXPECT_EQ(run.status, 0) << run.err;
  // got.po is complete only once the reader has ended, so the wait comes before the read.
  ASSERT_EQ(waitpid(reader, nullptr, 0), reader);
  EXPECT_NE(host::testing::read_native(core.file("got.po")).find("msgid \"Razem\""), std::string::npos);
  EXPECT_EQ(kind(fifo), S_IFIFO);
}

TEST_F(CliOutputFile, SymbolicLinkIsFollowedToItsTarget) {
  host::testing::write_native(core.file("cel.po"), "old");
  // The target is relative and so resolves against the link's own directory, where cel.po lies.
  ASSERT_EQ(symlink("cel.po", core.file("link.po").c_str()), 0);
  const Outcome run = tlumacz({"export", "-l", "angielski", "-o", core.file("link.po")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(kind(core.file("link.po")), S_IFLNK);
  EXPECT_NE(host::testing::read_native(core.file("cel.po")).find("msgid \"Razem\""), std::string::npos);
}

}  // namespace
}  // namespace tlumacz::cli
