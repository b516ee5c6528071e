// Store files that are missing: looked for again cheaply, and found as soon
// as they appear.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/suggestions.hpp"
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
    // Makes the engine before a test installs its counter, so files looked up while it is made are
    // not counted.
    engine();
    // As in a store in use: its directories were last changed a while ago.
    for (const char* directory : {"", "Bazowe"}) {
      // write_store has just changed both directories, so their times are set back by an hour. The
      // empty name stands for the store root itself.
      std::filesystem::last_write_time(
          store_file(directory), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }
  }
};

TEST_F(MissingFilesTest, MissingDefaultFileIsTestedCheaplyAndFoundWhenItAppears) {
  CountingFileSystem fs;
  // Brak is already in Struktura.ini, so this miss has no new phrase to record; with no
  // translation and no default, translate gives the phrase back.
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Brak"), "Brak");
  EXPECT_EQ(fs.probes, 2) << "the language file, found, and the default file";
  for (int i = 0; i < 10; ++i) EXPECT_EQ(engine().translate("angielski", "Faktura", "Brak"), "Brak");
  EXPECT_EQ(fs.probes, 2) << "the absence was trusted";
  // Each of the ten repeats tests the one absent file once. The language file was found, so it
  // adds no cheap test.
  EXPECT_EQ(fs.cheap_tests, 10);

  // The file name is in capitals while the lookup asks for angielski, so the default file must be
  // found whatever its case.
  host::testing::write_native(store_file("Bazowe/ANGIELSKI.ini"), "[Faktura]\r\nBrak=Missing\r\n");
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Brak"), "Missing");
}

TEST_F(MissingFilesTest, MissingLanguageFileIsFoundWhenItAppears) {
  CountingFileSystem fs;
  EXPECT_EQ(engine().translate("niemiecki", "Faktura", "Razem"), "Razem");
  EXPECT_EQ(engine().translate("niemiecki", "Faktura", "Razem"), "Razem");
  // The first call tests both files in full and finds neither; only the second relies on the
  // remembered absences, one cheap test for each file.
  EXPECT_EQ(fs.cheap_tests, 2) << "language file and default file";
  // Here the engine itself creates the file, and the absence remembered above must not hide it
  // from the lookup below.
  ASSERT_TRUE(engine().addLanguage("niemiecki"));
  engine().addTranslation("niemiecki", "Faktura", "Razem", "Summe");
  EXPECT_EQ(engine().translate("niemiecki", "Faktura", "Razem"), "Summe");
}

// The status of a language of many documents looks for its missing default
// file once, not once per document.
TEST_F(MissingFilesTest, StatusOfManyDocumentsLooksForTheDefaultFileOnce) {
  std::string many = "[Ustawienia]\r\nJ\xD8zyk=niemiecki\r\n";
  for (int d = 0; d < 50; ++d) many += "[D" + std::to_string(d) + "]\r\nRazem=Summe\r\nNIP=\r\n";
  write_store("niemiecki.ini", many);
  ASSERT_TRUE(engine().addLanguage("niemiecki"));
  CountingFileSystem fs;
  const std::vector<DocumentStatus> status = languageStatus("niemiecki");
  ASSERT_EQ(status.size(), 51u);  // and Faktura, of the structure file
  EXPECT_EQ(status[49].counts, (Coverage{1, 0, 1}));
  EXPECT_LE(fs.probes + fs.cheap_tests, 5);
}

}  // namespace
}  // namespace tlumacz::engine
