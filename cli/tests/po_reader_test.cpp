// The PO reader in-process: a file with errors, fatal ones included, is
// refused with a CommandError and the process goes on.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "cli/po/file.hpp"
#include "cli/terminal.hpp"
#include "host/testing/testing.hpp"

namespace tlumacz::cli {
namespace {

// Reads each broken file, then a good one. 0 when every broken file was a
// CommandError naming the file and the good one read.
int read_all(const host::testing::TempDir& dir) {
  const std::string cases[] = {
      "msgid \"a\"\nmsgstr \"b\n",                             // unterminated string
      "msgid \"a\"\nmsgstr \"\"\nmsgid \"a\"\nmsgstr \"\"\n",  // duplicate entry
      "msgstr \"no msgid\"\n",
  };
  int failures = 0;
  for (const std::string& text : cases) {
    const std::string path = dir.file("broken.po");
    host::testing::write_native(path, text);
    try {
      (void)PoFile::read(path);
      ++failures;
    } catch (const CommandError& error) {
      if (std::string(error.what()).find("broken.po") == std::string::npos) ++failures;
    }
  }
  host::testing::write_native(dir.file("good.po"),
                              "msgctxt \"Faktura\"\nmsgid \"Razem\"\nmsgstr \"Total\"\n");
  const PoFile good = PoFile::read(dir.file("good.po"));
  if (po_file_domains(good.get())[0] == nullptr) ++failures;
  return failures;
}

// In a child process, which ends with _exit: libgettextpo keeps the texts
// of the problems it reported (it expects a fatal error to end the process),
// and those are its own, not leaks for this test to find.
TEST(PoReader, BrokenFileIsACommandErrorNotAnExit) {
  host::testing::TempDir dir;
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) _exit(read_all(dir) == 0 ? 0 : 10);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: a broken file read, or a good one did not";
}

// Files whose texts the writer would abort on: they are refused (by the
// reader, or before the writer sees them). In a child, as above; an abort
// is a signal.
TEST(PoWriter, TextThatWouldAbortTheWriterIsRefused) {
  host::testing::TempDir dir;
  const std::string cases[] = {
      std::string("msgid\"\"\nmsgstr\"charset=UTF-8\\n\xee\""),  // the header itself
      "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
      "msgid \"a\"\nmsgstr \"\xc3\"\n",                             // a cut-off sequence
      "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
      "#. \xff\nmsgid \"a\"\nmsgstr \"b\"\n",                          // a comment
      "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=SHIFT_JIS\\n\"\n\n"
      "msgid \"a\"\nmsgstr \"\x82\xa0\"\n",                          // another charset
      "msgid \"a\"\nmsgstr \"\xc4\x85\"\n",                            // no header: ASCII
  };
  int index = 0;
  for (const std::string& text : cases) {
    const std::string path = dir.file("case" + std::to_string(index++) + ".po");
    host::testing::write_native(path, text);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      try {
        const PoFile file = PoFile::read(path);
        (void)file.bytes();
        _exit(10);
      } catch (const CommandError&) {
        _exit(0);  // refused by the reader or before the writer
      }
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status) << " for " << text;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "written: " << text;
  }
}

}  // namespace
}  // namespace tlumacz::cli
