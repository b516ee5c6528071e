/*
 * Checks that adding or deleting a translation or a language changes both what TXTTRANSLATE
 * returns and what the store's ini files hold. Each test calls the engine first and then looks at
 * memory through TXTTRANSLATE, at the disk by parsing the language file afresh, or at both, so the
 * two can be told apart when a save fails. A FaultyFileSystem is put in place where the number of
 * writes or a failing read or write matters.
 */
#include <gtest/gtest.h>

#include "api/tests/api_fixture.hpp"
#include "host/ini_file.hpp"
#include "host/testing/testing.hpp"

namespace tlumacz {
namespace {

using testing::texts;
using testing::utf8;

class MaintenanceTest : public testing::ApiTest {
 protected:
  host::IniFile language_file(std::string_view name) {
    host::IniFile file;
    // With trimming on, " Razem " and "Razem" would be read back as one key.
    file.trim = false;
    (void)file.load(store_file(std::string(name) + ".ini"));
    return file;
  }
};

TEST_F(MaintenanceTest, AddedTranslationIsUsedAtOnceAndSaved) {
  // The blanks around the language and the document are dropped, so the entry lands in
  // angielski.ini under [Faktura]. A ^ in the file stands for a carriage return: looking up
  // "Uwagi\rx" finds the key Uwagi^x.
  txtengine::addTranslation(" angielski ", " Faktura ", "Uwagi^x", "Notes^y");
  EXPECT_EQ(TXTTRANSLATE("Uwagi\rx", Value(), "angielski", "Faktura"), Value("Notes\ry"));
  EXPECT_EQ(language_file("angielski").get("Faktura", "Uwagi^x"), "Notes^y");
  EXPECT_EQ(language_file("angielski").get("Faktura", "Razem"), "Total") << "the rest stays";
  EXPECT_TRUE(messages.failures.empty());
}

TEST_F(MaintenanceTest, PhraseWithBlanksIsItsOwnKey) {
  txtengine::addTranslation("angielski", "Faktura", " Razem ", "Spaced");
  EXPECT_EQ(language_file("angielski").get("Faktura", " Razem "), "Spaced");
  EXPECT_EQ(language_file("angielski").get("Faktura", "Razem"), "Total");
}

TEST_F(MaintenanceTest, DeletedTranslationFallsBackToTheDefault) {
  txtengine::deleteTranslation("angielski", "Faktura", "Razem");
  EXPECT_EQ(TXTTRANSLATE("Razem", Value(), "angielski", "Faktura"), Value("Sum"));
  EXPECT_FALSE(language_file("angielski").contains("Faktura", "Razem"));
}

TEST_F(MaintenanceTest, DeletingAMissingTranslationStillSaves) {
  host::testing::FaultyFileSystem fs;
  txtengine::deleteTranslation("angielski", "Faktura", "Nie ma");
  EXPECT_EQ(fs.writes, 1);
}

TEST_F(MaintenanceTest, LanguageWithoutAFileIsLeftAlone) {
  host::testing::FaultyFileSystem fs;
  txtengine::addTranslation("czeski", "Faktura", "Razem", "Celkem");
  txtengine::deleteTranslation("czeski", "Faktura", "Razem");
  EXPECT_EQ(fs.writes, 0);
  EXPECT_FALSE(store_has("czeski.ini"));
  EXPECT_TRUE(messages.failures.empty());
}

TEST_F(MaintenanceTest, FailedSaveIsShownAndTheChangeStaysInMemory) {
  host::testing::FaultyFileSystem fs;
  fs.fail_writes = true;
  txtengine::addTranslation("angielski", "Faktura", "Uwagi", "Notes");
  txtengine::deleteTranslation("angielski", "Faktura", "Razem");
  // One message for each of the two failed saves; the assertion stops the test before failures[0]
  // is read from an empty list.
  ASSERT_EQ(messages.failures.size(), 2u);
  EXPECT_NE(utf8(messages.failures[0]).find("Nie udało się zapisać pliku języka \"angielski\""),
            std::string::npos)
      << utf8(messages.failures[0]);
  EXPECT_EQ(TXTTRANSLATE("Uwagi", Value(), "angielski", "Faktura"), Value("Notes"));
  EXPECT_EQ(language_file("angielski").get("Faktura", "Razem"), "Total") << "file untouched";
}

TEST_F(MaintenanceTest, UnreadableLanguageFileIsNeverReplaced) {
  const std::string before = read_store("angielski.ini");
  {
    // The block ends the read failures before the file is read again for the comparison.
    host::testing::FaultyFileSystem fs;
    fs.fail_reads = true;
    txtengine::addTranslation("angielski", "Faktura", "Uwagi", "Notes");
  }
  EXPECT_EQ(read_store("angielski.ini"), before);
}

TEST_F(MaintenanceTest, DeletedLanguageIsWrittenAgainFromMemory) {
  // This lookup loads the language into memory while its file still exists; the later checks rest
  // on that.
  EXPECT_EQ(TXTTRANSLATE("Razem", Value(), "angielski", "Faktura"), Value("Total"));
  EXPECT_TRUE(txtengine::deleteLanguage("angielski"));
  EXPECT_FALSE(store_has("angielski.ini"));
  EXPECT_EQ(TXTTRANSLATE("Razem", Value(), "angielski", "Faktura"), Value("Total"));
  // The save writes all entries held in memory, so Razem returns to the disk together with the new
  // Uwagi.
  txtengine::addTranslation("angielski", "Faktura", "Uwagi", "Notes");
  EXPECT_EQ(language_file("angielski").get("Faktura", "Razem"), "Total");
  EXPECT_EQ(language_file("angielski").get("Faktura", "Uwagi"), "Notes");
}

}  // namespace
}  // namespace tlumacz
