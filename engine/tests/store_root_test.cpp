// A core directory that is empty or relative: the store it would give (at the
// top of the file system, or wherever the working directory is) is refused
// with a failure message, and nothing there is read, made or written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store_paths.hpp"
#include "engine/tests/store_fixture.hpp"
#include "host/file_system.hpp"
#include "host/file_system_wrapper.hpp"
#include "host/value.hpp"

namespace tlumacz::engine {
namespace {

using testing::StoreTest;

// The native file system, noting every path that the engine touches.
class PathsTouched : public host::FileSystemWrapper {
 public:
  // The base is built first around the native file system, then this object installs itself and
  // keeps the one it displaced. By then paths already exists, as it is declared before previous_,
  // so a call arriving at once could be recorded.
  PathsTouched() : FileSystemWrapper(host::make_native_file_system()), previous_(host::set_file_system(this)) {}
  ~PathsTouched() override { host::set_file_system(previous_); }

  host::Status create_directory(std::string_view path) override { return note(path, &FileSystem::create_directory); }
  bool file_exists(std::string_view path) override { return note(path, &FileSystem::file_exists); }
  bool path_exists(std::string_view path) override { return note(path, &FileSystem::path_exists); }
  // Methods with more than one parameter do not fit note(), so they record the path by hand. The
  // path goes in before the call is forwarded, so an attempt that fails still counts as a touch.
  bool probe_file(std::string_view path, host::Absence& absence) override {
    paths.emplace_back(path);
    return FileSystemWrapper::probe_file(path, absence);
  }
  std::vector<std::string> list_files(std::string_view mask) override { return note(mask, &FileSystem::list_files); }
  host::Status read_file(std::string_view path, std::string& content) override {
    paths.emplace_back(path);
    return FileSystemWrapper::read_file(path, content);
  }
  host::Status write_file(std::string_view path, std::string_view data, host::WriteOptions options) override {
    paths.emplace_back(path);
    return FileSystemWrapper::write_file(path, data, options);
  }
  host::Status open_appender(std::string_view path, std::unique_ptr<host::FileAppender>& appender) override {
    paths.emplace_back(path);
    return FileSystemWrapper::open_appender(path, appender);
  }
  host::Status lock_file(std::string_view path, std::unique_ptr<host::FileLock>& lock,
                         host::LockDeadline deadline) override {
    paths.emplace_back(path);
    return FileSystemWrapper::lock_file(path, lock, deadline);
  }
  bool stamp_file(std::string_view path, host::FileStamp& stamp) override {
    paths.emplace_back(path);
    return FileSystemWrapper::stamp_file(path, stamp);
  }

  std::vector<std::string> paths;

 private:
  // Result is deduced from the member pointer, which lets one template serve methods returning a
  // status, a bool or a list. The call has to go to target(): made on this object, it would
  // dispatch back to the override and recurse without end.
  template <class Result>
  Result note(std::string_view path, Result (FileSystem::*call)(std::string_view)) {
    paths.emplace_back(path);
    return (target().*call)(path);
  }
  // Only put back by the destructor, never deleted here.
  FileSystem* previous_;
};

class StoreRootTest : public StoreTest {};

TEST_F(StoreRootTest, EmptyOrRelativeCoreDirectoryIsRefusedAndNothingTouched) {
  for (const char* core : {"", "  ", "Osnowa", "Osnowa\\dane", "./Osnowa"}) {
    // Comes before TXTENGINE() is called, so that each directory starts with fresh state and the
    // reference below is not taken from before the reset.
    host::ClassRegistry::process().reset_for_testing();
    messages.failures.clear();
    // Lives for one pass of the loop, so each directory gets an empty list and the earlier file
    // system is back before the next pass.
    PathsTouched fs;
    host::set_public_variable("KatalogOsnowy", host::Value(core));
    TxtEngine& engine = TXTENGINE();
    engine.beginTranslation();
    EXPECT_EQ(engine.translate("angielski", "Faktura", "Razem"), "Razem") << core;
    engine.endTranslation();
    EXPECT_FALSE(engine.addLanguage("niemiecki")) << core;
    EXPECT_FALSE(engine.deleteLanguage("niemiecki")) << core;
    EXPECT_EQ(engine.getLanguages(), std::vector<std::string>{"angielski"}) << core;
    EXPECT_TRUE(engine.translate("angielski", "Faktura").empty()) << core;
    // Asks for phrases still waiting to be written, so that a delayed write would show in the
    // check of paths that follows.
    engine.flushStructure();
    EXPECT_EQ(fs.paths, std::vector<std::string>()) << core;
    // Stops the test here, because front() on an empty vector is undefined.
    ASSERT_FALSE(messages.failures.empty()) << core;
    EXPECT_NE(messages.failures.front().find("KatalogOsnowy"), std::string::npos) << core;
    for (const std::string& failure : messages.failures) {
      EXPECT_NE(failure.find("KatalogOsnowy"), std::string::npos) << core << ": " << failure;
    }
  }
}

TEST_F(StoreRootTest, StoreServesAgainOnceTheCoreDirectoryIsAbsolute) {
  host::set_public_variable("KatalogOsnowy", host::Value(""));
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Razem"), "Razem");
  EXPECT_EQ(messages.failures.size(), 1u);
  // There is no reset in between: the new value has to be taken up by later calls, and the failure
  // count staying at 1 shows that they add no message.
  host::set_public_variable("KatalogOsnowy", host::Value(dir.path()));
  EXPECT_TRUE(engine().addLanguage("angielski"));
  engine().addTranslation("angielski", "Faktura", "Razem", "Total");
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Razem"), "Total");
  EXPECT_EQ(messages.failures.size(), 1u);
}

TEST(StoreRootPathsTest, OnlyAnAbsoluteCoreDirectoryIsUsable) {
#if defined(_WIN32)
  const char* usable[] = {"C:\\Osnowa", "c:/Osnowa", "\\\\serwer\\dane", "//serwer/dane"};
  // "C:Osnowa" depends on the current directory of drive C, and "\Osnowa" on the current drive, so
  // neither names a fixed place.
  const char* refused[] = {"", " ", "Osnowa", "C:Osnowa", "\\Osnowa", "/Osnowa", ".\\Osnowa"};
#else
  const char* usable[] = {"/srv/Osnowa", "\\srv\\Osnowa", "/"};
  // Outside Windows a drive letter is just part of a relative name.
  const char* refused[] = {"", " ", "Osnowa", "./Osnowa", "..\\Osnowa", "C:\\Osnowa"};
#endif
  for (const char* core : usable) EXPECT_TRUE(is_usable_store_root(std::string(core) + "/Tlumaczenie")) << core;
  // The empty directory is checked as "/Tlumaczenie", which looks absolute but must be refused,
  // while "/" above becomes "//Tlumaczenie" and must pass.
  for (const char* core : refused) EXPECT_FALSE(is_usable_store_root(std::string(core) + "/Tlumaczenie")) << core;
}

}  // namespace
}  // namespace tlumacz::engine
