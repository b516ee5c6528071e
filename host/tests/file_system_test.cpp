// The file system's parts that no platform owns: the one in use, the
// defaults of the interface, and the wrapper that passes every call on.
#include "host/file_system.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/file_system_wrapper.hpp"
#include "host/testing/testing.hpp"

namespace tlumacz::host {
namespace {

using testing::read_native;
using testing::TempDir;
using testing::write_native;

// set_file_system() returns the file system that was in use, so each swap is checked by its result
// and then by file_system(). Passing null brings the native one back. That last swap must stay:
// other is a local object, and leaving it installed would leave later tests in this process with a
// dangling pointer.
TEST(FileSystemInUse, InstalledOneReplacesTheNativeOne) {
  FileSystem& native = file_system();
  FileSystemWrapper other(native);
  EXPECT_EQ(set_file_system(&other), &native);
  EXPECT_EQ(&file_system(), &other);
  EXPECT_EQ(set_file_system(nullptr), &other);
  EXPECT_EQ(&file_system(), &native);
}

// Answers every call by noting its name.
class NamedCalls : public FileSystem {
 public:
  // A set drops repeats and order, so it tells that a call arrived, not how often or when.
  std::set<std::string> calls;
  Status create_directory(std::string_view) override { return noted("create_directory"); }
  bool file_exists(std::string_view) override { return note("file_exists"); }
  bool probe_file(std::string_view, Absence&) override { return note("probe_file"); }
  bool still_absent(const Absence&) override { return note("still_absent"); }
  bool path_exists(std::string_view) override { return note("path_exists"); }
  std::vector<std::string> list_files(std::string_view) override {
    note("list_files");
    return {};
  }
  Status read_file(std::string_view, std::string&) override { return noted("read_file"); }
  Status read_range(std::string_view, std::uint64_t, std::uint64_t, std::string&) override {
    return noted("read_range");
  }
  Status write_file(std::string_view, std::string_view, WriteOptions) override {
    return noted("write_file");
  }
  Status append_file(std::string_view, const AppendMaker&, std::uint64_t*) override {
    return noted("append_file");
  }
  Status open_appender(std::string_view, std::unique_ptr<FileAppender>&) override {
    return noted("open_appender");
  }
  Status delete_file(std::string_view) override { return noted("delete_file"); }
  Status lock_file(std::string_view, std::unique_ptr<FileLock>&, LockDeadline) override {
    return noted("lock_file");
  }
  bool same_name(std::string_view, std::string_view) override { return note("same_name"); }
  bool stamp_file(std::string_view, FileStamp&) override { return note("stamp_file"); }

 private:
  // Returns true so that the bool overrides can hand its result straight back. Out parameters are
  // left untouched by these overrides: a caller gets no content, stamp, appender or lock from
  // them.
  bool note(const char* name) {
    calls.insert(name);
    return true;
  }
  Status noted(const char* name) {
    note(name);
    return {};
  }
};

// A call that fell back to a default of the interface would take another
// path than the wrapped file system's own.
TEST(FileSystemWrapper, PassesEveryCallOn) {
  // The results below are cast to void because what counts is which name reaches target, not what
  // it answers.
  NamedCalls target;
  FileSystemWrapper fs(target);
  Absence absence;
  std::string content;
  std::unique_ptr<FileAppender> appender;
  std::unique_ptr<FileLock> lock;
  // NamedCalls ignores the maker and never runs it, so an empty text is enough.
  const AppendMaker nothing = [](const AppendPoint&) { return std::string(); };
  (void)fs.create_directory("d");
  (void)fs.file_exists("f");
  (void)fs.probe_file("f", absence);
  (void)fs.still_absent(absence);
  (void)fs.path_exists("f");
  (void)fs.list_files("*.ini");
  (void)fs.read_file("f", content);
  (void)fs.read_range("f", 0, 1, content);
  (void)fs.write_file("f", "x", {});
  (void)fs.append_file("f", nothing);
  (void)fs.open_appender("f", appender);
  (void)fs.delete_file("f");
  (void)fs.lock_file("f", lock, std::chrono::steady_clock::now());
  (void)fs.same_name("a", "b");
  FileStamp stamp;
  (void)fs.stamp_file("f", stamp);
  // Equality of the whole sets fails on a missing name as well as on an unexpected one. A method
  // added to NamedCalls needs a call above and its name here.
  EXPECT_EQ(target.calls,
            (std::set<std::string>{"create_directory", "file_exists", "probe_file",
                                   "still_absent", "path_exists", "list_files", "read_file",
                                   "read_range", "write_file", "append_file", "open_appender",
                                   "delete_file", "lock_file", "same_name", "stamp_file"}));
}

// The native file system with the interface's own absence notes and appends,
// as a file system without cheaper ones has them.
class InterfaceDefaults : public testing::FaultyFileSystem {
 public:
  // The qualified call switches off virtual dispatch for this one step and runs the interface's
  // own body. Calls which that body makes on the object stay virtual, so they still reach
  // FaultyFileSystem with its counters and faults.
  bool probe_file(std::string_view path, Absence& absence) override {
    return FileSystem::probe_file(path, absence);
  }
  bool still_absent(const Absence& absence) override { return FileSystem::still_absent(absence); }
  Status append_file(std::string_view path, const AppendMaker& make,
                     std::uint64_t* size_after) override {
    return FileSystem::append_file(path, make, size_after);
  }
  Status open_appender(std::string_view path, std::unique_ptr<FileAppender>& appender) override {
    return FileSystem::open_appender(path, appender);
  }
};

// The file is missing, yet the default probe leaves noted false. still_absent() then answers
// false, which means "not known to be absent" and not "present", so a caller has to probe again.
TEST(FileSystemDefaults, AbsenceIsNeverNoted) {
  TempDir dir;
  InterfaceDefaults fs;
  Absence absence;
  EXPECT_FALSE(fs.probe_file(dir.file("brak.ini"), absence));
  EXPECT_FALSE(absence.noted);
  EXPECT_FALSE(fs.still_absent(absence));
}

// The file is read and replaced whole, with the bytes that an append gives.
TEST(FileSystemDefaults, AppendReplacesTheFileWithTheSameBytes) {
  TempDir dir;
  const std::string path = dir.file("Struktura.ini");
  InterfaceDefaults fs;
  // The last line has no line end on purpose: the maker then sees at_line_start false and puts
  // "\r\n" before its own line.
  write_native(path, "[A]\r\nx=?");
  std::unique_ptr<FileAppender> appender;
  ASSERT_TRUE(fs.open_appender(path, appender));
  std::uint64_t size = 0;
  ASSERT_TRUE(appender->append(
      [](const AppendPoint& at) { return std::string(at.at_line_start ? "" : "\r\n") + "y=?\r\n"; },
      &size));
  EXPECT_EQ(read_native(path), "[A]\r\nx=?\r\ny=?\r\n");
  // Three lines of five bytes each, "[A]\r\n", "x=?\r\n" and "y=?\r\n", give 15: the size of the
  // whole file after the append, not of the added part.
  EXPECT_EQ(size, 15u);
  // The appender's work is counted as a single write on fs, which shows that it goes through the
  // object that opened it.
  EXPECT_EQ(fs.writes, 1);
  // The same appender is used again, so the fault has to reach it through fs. A failed replacement
  // must leave the earlier bytes whole.
  fs.fail_writes = true;
  EXPECT_FALSE(appender->append([](const AppendPoint&) { return std::string("z=?\r\n"); }));
  EXPECT_EQ(read_native(path), "[A]\r\nx=?\r\ny=?\r\n");
}

}  // namespace
}  // namespace tlumacz::host
