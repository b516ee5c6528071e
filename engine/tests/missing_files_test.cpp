// Store files that are missing: looked for again cheaply, and found as soon
// as they appear.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/tests/counting_file_system.hpp"
#include "engine/tests/store_fixture.hpp"
#include "host/testing/testing.hpp"

namespace tlumacz::engine {
namespace {

using testing::CountingFileSystem;
using testing::StoreTest;

class MissingFilesTest : public StoreTest {
 protected:
  MissingFilesTest() {
    write_store("angielski.ini", "[Faktura]\r\nRazem=Total\r\n");
    write_store("Struktura.ini", "[Faktura]\r\nBrak=?\r\n");
    engine();
    // As in a store in use: its directories were last changed a while ago.
    for (const char* directory : {"", "Bazowe"}) {
      std::filesystem::last_write_time(
          store_file(directory), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }
  }
};

TEST_F(MissingFilesTest, MissingDefaultFileIsTestedCheaplyAndFoundWhenItAppears) {
  CountingFileSystem fs;
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Brak"), "Brak");
  EXPECT_EQ(fs.probes, 2) << "the language file, found, and the default file";
  for (int i = 0; i < 10; ++i) EXPECT_EQ(engine().translate("angielski", "Faktura", "Brak"), "Brak");
  EXPECT_EQ(fs.probes, 2) << "the absence was trusted";
  EXPECT_EQ(fs.cheap_tests, 10);

  host::testing::write_native(store_file("Bazowe/ANGIELSKI.ini"), "[Faktura]\r\nBrak=Missing\r\n");
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Brak"), "Missing");
}

TEST_F(MissingFilesTest, MissingLanguageFileIsFoundWhenItAppears) {
  CountingFileSystem fs;
  EXPECT_EQ(engine().translate("niemiecki", "Faktura", "Razem"), "Razem");
  EXPECT_EQ(engine().translate("niemiecki", "Faktura", "Razem"), "Razem");
  EXPECT_EQ(fs.cheap_tests, 2) << "language file and default file";
  ASSERT_TRUE(engine().addLanguage("niemiecki"));
  engine().addTranslation("niemiecki", "Faktura", "Razem", "Summe");
  EXPECT_EQ(engine().translate("niemiecki", "Faktura", "Razem"), "Summe");
}

}  // namespace
}  // namespace tlumacz::engine
