/*
 * Covers listing, adding and deleting languages, where a language is a file in the store named
 * after it. The list is built from the files found, so most tests write files first and compare
 * the names returned. Refusals and failed file operations show up twice, as a false result and as
 * a message in the failures list, and the tests check both sides.
 */
#include <gtest/gtest.h>

#include "api/tests/api_fixture.hpp"
#include "host/ini_file.hpp"
#include "host/testing/testing.hpp"

namespace tlumacz {
namespace {

using testing::texts;
using testing::utf8;

// Built on the bare store fixture, not on ApiTest, so no language file exists until a test writes
// one.
class LanguagesTest : public engine::testing::StoreTest {
 protected:
  std::vector<std::string> languages() { return testing::texts(TXTLANGUAGES()); }
};

TEST_F(LanguagesTest, EmptyOrMissingStoreListsEnglishAlone) {
  EXPECT_EQ(languages(), std::vector<std::string>{"angielski"});
  // Points the library at a directory that does not exist; the answer must be the same as for an
  // empty store.
  host::set_public_variable("KatalogOsnowy", Value(dir.file("missing")));
  EXPECT_EQ(testing::texts(txtengine::getLanguages()), std::vector<std::string>{"angielski"});
}

TEST_F(LanguagesTest, ListingSkipsTheStructureFileTheEmptyNameAndDefaultFiles) {
  write_store("Struktura.ini", "");
  write_store("polski.ini", "");
  write_store("francuski.ini", "");
  write_store(".ini", "");
  write_store("notes.txt", "");
  write_store("Bazowe/czeski.ini", "");
  // "angielski" has no file here and is added by the listing itself. "czeski" is left out because
  // a file under Bazowe holds defaults and does not make a language.
  EXPECT_EQ(languages(), (std::vector<std::string>{"angielski", "francuski", "polski"}));
}

TEST_F(LanguagesTest, EnglishInCapitalsIsListedAsGivenAndOnlyOnce) {
  write_store("ANGIELSKI.ini", "");
  // The file name matches the built-in entry without regard to case, so no second "angielski" is
  // added.
  EXPECT_EQ(languages(), std::vector<std::string>{"ANGIELSKI"});
}

TEST_F(LanguagesTest, SortedInPolishAlphabeticalOrder) {
  // Native names are UTF-8; the listing gives them in the host character set.
  for (const char* name : {"niemiecki", "łotewski", "litewski", "śląski", "szwedzki"}) {
    write_store(std::string(name) + ".ini", "");
  }
  std::vector<std::string> readable;
  // Converted back so that the expected names can be written as readable literals.
  for (const std::string& name : languages()) readable.push_back(utf8(name));
  // "łotewski" follows "litewski" and "śląski" follows "szwedzki"; a plain comparison of bytes
  // would put both after the names in basic letters.
  EXPECT_EQ(readable, (std::vector<std::string>{"angielski", "litewski", "łotewski", "niemiecki",
                                                "szwedzki", "śląski"}));
}

TEST_F(LanguagesTest, AddedLanguageHoldsItsTrimmedName) {
  EXPECT_TRUE(txtengine::addLanguage("  czeski "));
  host::IniFile file;
  ASSERT_TRUE(file.load(store_file("czeski.ini")));
  EXPECT_EQ(file.sections(), std::vector<std::string>{"Ustawienia"});
  // The key is spelled in host bytes, since the file is read without conversion.
  EXPECT_EQ(file.get("Ustawienia", "J\xa9zyk"), "czeski");
  EXPECT_EQ(languages(), (std::vector<std::string>{"angielski", "czeski"}));
}

TEST_F(LanguagesTest, AddingAnExistingLanguageKeepsItsTranslations) {
  write_store("angielski.ini", "[Faktura]\r\nRazem=Total\r\n");
  EXPECT_TRUE(txtengine::addLanguage("Angielski"));
  // The capital in "Angielski" still finds the existing file, and adding must leave it byte for
  // byte as it was.
  EXPECT_EQ(read_store("angielski.ini"), "[Faktura]\r\nRazem=Total\r\n");
  EXPECT_TRUE(messages.failures.empty());
}

TEST_F(LanguagesTest, StructureNameIsRefusedInAnyCase) {
  write_store("Struktura.ini", "[Faktura]\r\nRazem=?\r\n");
  for (const char* name : {"Struktura", " STRUKTURA ", "struktura"}) {
    EXPECT_FALSE(txtengine::addLanguage(name)) << name;
    EXPECT_FALSE(txtengine::deleteLanguage(name)) << name;
  }
  EXPECT_EQ(read_store("Struktura.ini"), "[Faktura]\r\nRazem=?\r\n");
  // Three names times two calls. The messages alternate between adding and deleting, so index 0 is
  // the first add and index 1 the first delete.
  ASSERT_EQ(messages.failures.size(), 6u);
  EXPECT_EQ(utf8(messages.failures[0]), "Nie można dodać języka o nazwie \"Struktura\".");
  EXPECT_EQ(utf8(messages.failures[1]), "Nie można usunąć języka o nazwie \"Struktura\".");
}

TEST_F(LanguagesTest, NamesThatWouldLeaveTheStoreAreRefused) {
  host::testing::write_native(dir.file("outside.ini"), "keep");
  // Counts the writes and deletes that the library attempts; no failure is switched on in this
  // test.
  host::testing::FaultyFileSystem fs;
  for (const char* name : {"..\\outside", "../outside", "a/b", "C:x", "con", "a\tb"}) {
    // Emptied for each name so that exactly two messages, one per call, can be expected below.
    messages.failures.clear();
    EXPECT_FALSE(txtengine::addLanguage(name)) << name;
    EXPECT_FALSE(txtengine::deleteLanguage(name)) << name;
    ASSERT_EQ(messages.failures.size(), 2u) << name;
    EXPECT_NE(utf8(messages.failures[0]).find("Nie można dodać języka o nazwie"), std::string::npos);
  }
  // Refusal has to happen before the disk is touched, not through a failed write.
  EXPECT_EQ(fs.writes + fs.deletes, 0);
  EXPECT_EQ(host::testing::read_native(dir.file("outside.ini")), "keep");
}

TEST_F(LanguagesTest, FailedWriteOrDeleteIsReportedAsAFailure) {
  host::testing::FaultyFileSystem fs;
  fs.fail_writes = true;
  EXPECT_FALSE(txtengine::addLanguage("czeski"));
  ASSERT_EQ(messages.failures.size(), 1u);
  EXPECT_NE(utf8(messages.failures[0]).find("czeski"), std::string::npos);
  fs.fail_deletes = true;
  // The file has to exist, since deleting a language without one succeeds and would report
  // nothing.
  write_store("czeski.ini", "");
  EXPECT_FALSE(txtengine::deleteLanguage("czeski"));
  EXPECT_EQ(messages.failures.size(), 2u);
}

TEST_F(LanguagesTest, DeletingALanguageWithoutAFileSucceeds) {
  write_store("polski.ini", "x");
  EXPECT_TRUE(txtengine::deleteLanguage(" czeski "));
  EXPECT_TRUE(txtengine::deleteLanguage(" polski "));
  EXPECT_FALSE(store_has("polski.ini"));
  EXPECT_TRUE(messages.failures.empty());
}

}  // namespace
}  // namespace tlumacz
