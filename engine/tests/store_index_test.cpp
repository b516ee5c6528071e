// Lookups in a large store file through its index in the user's cache: made
// by the process that loads the file, used by later ones without loading it,
// and never when the file has changed since or the index is damaged.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/tests/store_fixture.hpp"
#include "host/posix/file_system.hpp"
#include "host/testing/testing.hpp"

namespace tlumacz::engine {
namespace {

using testing::StoreTest;

// The native file system, counting whole reads of store files.
class CountingFileSystem : public host::PosixFileSystem {
 public:
  CountingFileSystem() : previous_(host::set_file_system(this)) {}
  ~CountingFileSystem() override { host::set_file_system(previous_); }
  host::Status read_file(std::string_view path, std::string& content) override {
    ++reads;
    return PosixFileSystem::read_file(path, content);
  }
  int reads = 0;

 private:
  host::FileSystem* previous_;
};

class StoreIndexTest : public StoreTest {
 protected:
  StoreIndexTest() { host::testing::set_environment("XDG_CACHE_HOME", &cache_dir_path); }
  ~StoreIndexTest() override { host::testing::set_environment("XDG_CACHE_HOME", nullptr); }

  // A language file large enough to get an index, last changed an hour ago.
  void write_language(std::string_view total) {
    std::string text = "[Ustawienia]\r\nJezyk=angielski\r\n[Faktura]\r\n";
    for (int i = 0; i < 10'000; ++i) text += "Pozycja numer " + std::to_string(i) + "=Line " + std::to_string(i) + "\r\n";
    text += "Razem=" + std::string(total) + "\r\n";
    write_store("angielski.ini", text);
    std::filesystem::last_write_time(store_file("angielski.ini"),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  }
  // A new engine, as a new process has: translates in the language.
  std::string translate_anew(std::string_view text) {
    host::ClassRegistry::process().reset_for_testing();
    return engine().translate("angielski", "Faktura", text);
  }
  std::vector<std::string> cache_files() const { return host::testing::native_names(cache_dir.path()); }

  host::testing::TempDir cache_dir;
  std::string cache_dir_path = cache_dir.path();
};

TEST_F(StoreIndexTest, LaterProcessesLookUpWithoutLoadingTheFile) {
  write_language("Total");
  CountingFileSystem fs;
  EXPECT_EQ(translate_anew("Razem"), "Total");
  EXPECT_EQ(fs.reads, 1);
  ASSERT_EQ(cache_files().size(), 1u) << "the index was made";
  fs.reads = 0;
  EXPECT_EQ(translate_anew("Razem"), "Total");
  EXPECT_EQ(translate_anew("Pozycja numer 9999"), "Line 9999");
  EXPECT_EQ(fs.reads, 0);
  // A phrase that the index lacks is recorded as missing, as ever.
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Nowa"), "Nowa");
  EXPECT_EQ(engine().aNotTranslated.phrases(), std::vector<std::string>{"Nowa"});
}

TEST_F(StoreIndexTest, ChangesOfTheProcessAreSeenByItsLookups) {
  write_language("Total");
  EXPECT_EQ(translate_anew("Razem"), "Total");
  EXPECT_EQ(translate_anew("Razem"), "Total");
  engine().addTranslation("angielski", "Faktura", "Razem", "Sum");
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Razem"), "Sum");
  EXPECT_EQ(translate_anew("Razem"), "Sum") << "the saved file is newer than the index";
}

TEST_F(StoreIndexTest, AnIndexOfAnotherVersionOfTheFileOrADamagedOneIsNotTrusted) {
  write_language("Total");
  EXPECT_EQ(translate_anew("Razem"), "Total");
  write_language("Grand total");
  EXPECT_EQ(translate_anew("Razem"), "Grand total");
  ASSERT_EQ(cache_files().size(), 1u);

  // Every byte of the index's entries zeroed: the lookup loads the file.
  const std::string index_path = cache_dir.file(cache_files()[0]);
  std::string bytes = host::testing::read_native(index_path);
  for (std::size_t at = bytes.size() / 2; at < bytes.size(); ++at) bytes[at] = 'x';
  host::testing::write_native(index_path, bytes);
  EXPECT_EQ(translate_anew("Razem"), "Grand total");
  EXPECT_EQ(translate_anew("Pozycja numer 9998"), "Line 9998") << "the index was made again";
}

}  // namespace
}  // namespace tlumacz::engine
