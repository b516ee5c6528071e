/*
 * Checks how a phrase is looked up through INI files in a store directory, and what a miss leaves
 * behind. A lookup tries the language file, then the file of the same name under Bazowe, and at
 * last gives the text back. A miss goes to two separate records, Struktura.ini on disk and the
 * list aNotTranslated, and each has its own exceptions. A language file stays in memory once
 * loaded, so the tests rewrite store files between calls to tell a cached answer from a fresh
 * read.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/store_paths.hpp"
#include "engine/tests/store_fixture.hpp"
#include "host/ini_file.hpp"
#include "host/testing/testing.hpp"

namespace tlumacz::engine {
namespace {

using testing::StoreTest;

class TranslateTest : public StoreTest {
 protected:
  TranslateTest() {
    // Keys are in stored form, with "^" for a carriage return, and the quoted key carries its line
    // feed as an escape. The "!Uwaga" entry is a decoy: translate drops the mark before any
    // lookup, so its value must not come back.
    write_store("angielski.ini",
                "[Ustawienia]\r\nJęzyk=angielski\r\n\r\n"
                "[Faktura]\r\nRazem=Total\r\nNabywca=Buyer\r\nBlank=   \r\n"
                "Two^lines=Two^translated\r\n!Uwaga=Whole with mark\r\n"
                "\"Line^\\n\"=With line feed\r\n");
    write_store("Bazowe/angielski.ini",
                "[Faktura]\r\nRazem=Default total\r\nSprzedawca=Seller\r\nBlank=Default blank\r\n");
  }
  std::vector<std::string> missing() { return engine().aNotTranslated.phrases(); }
  host::IniFile structure() {
    host::IniFile file;
    // Without this, keys such as " !Brak" or "  " would lose the spaces that the tests compare.
    file.trim = false;
    (void)file.load(dir.file("Tlumaczenie/Struktura.ini"));
    return file;
  }
};

TEST_F(TranslateTest, SourcesAreTriedInOrder) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"Razem", "Total"},                  // language file wins over default
      {"Sprzedawca", "Seller"},            // default only
      {"Blank", "Default blank"},          // blank translation counts as missing
      {"Two\rlines", "Two\rtranslated"},   // CR looked up as "^", "^" given back as CR
      {"Line\r\n", "With line feed"},      // CR LF: key "^" + LF
      {"Brak", "Brak"},                    // nowhere: the text itself
      {"Has^caret", "Has\rcaret"},         // an untranslated "^" comes back as CR
      {"Razem ", "Razem "},                // the text is never trimmed
  };
  // The padding around language and document must not matter, because translate trims both; the
  // text goes in exactly as given.
  for (const Case& c : cases) {
    EXPECT_EQ(engine().translate(" angielski ", " Faktura ", c.text), c.expected) << c.text;
  }
  // Phrases are listed as stored keys, so "Has^caret" keeps its caret here although the caller got
  // a carriage return.
  EXPECT_EQ(missing(), (std::vector<std::string>{"Brak", "Has^caret", "Razem "}));
}

// The mark is handled before the text becomes a key, so nothing is looked up or recorded. One mark
// is removed, so "!!" gives "!", while a lone "!" is returned whole.
TEST_F(TranslateTest, ExclamationMarkPassesTheTextThrough) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {{"!", "!"}, {"!!", "!"}, {"!Uwaga", "Uwaga"}, {"!Brak\r", "Brak\r"}};
  for (const Case& c : cases) {
    EXPECT_EQ(engine().translate("angielski", "Faktura", c.text), c.expected) << c.text;
  }
  EXPECT_EQ(engine().translate("angielski", "Faktura", " !Brak"), " !Brak");  // not at the start
  // Just this one entry also shows that the four marked texts above left no trace.
  EXPECT_EQ(missing(), std::vector<std::string>{" !Brak"});
  EXPECT_EQ(structure().browse("Faktura"), std::vector<std::string>{" !Brak"});
}

TEST_F(TranslateTest, MissingPhraseIsRecordedOnceInStructureAndList) {
  host::testing::FaultyFileSystem fs;
  // The first call records the phrase; the next two find it through structureHas and write
  // nothing.
  for (int i = 0; i < 3; ++i) engine().translate("angielski", "Faktura", "Brak\rdwa");
  engine().translate("angielski", "Faktura", "Inny");
  EXPECT_EQ(missing(), (std::vector<std::string>{"Brak^dwa", "Inny"}));
  // One record on disk per phrase new to the structure file: the first
  // creates the file, the next is appended to it.
  EXPECT_EQ(fs.writes, 1);
  EXPECT_EQ(fs.appends, 1);
  // The second phrase needs no new section line, since the file already ends in [Faktura].
  EXPECT_EQ(read_store("Struktura.ini"), "[Faktura]\r\nBrak^dwa=?\r\nInny=?\r\n");
  EXPECT_EQ(structure().get("Faktura", "Brak^dwa"), "?");
  EXPECT_EQ(structure().get("Faktura", "Inny"), "?");
}

// addStructure returns as soon as the structure knows the phrase, before it takes the lock. The
// list is filled separately, so the phrase still appears there.
TEST_F(TranslateTest, PhraseAlreadyInStructureFileCostsNoSave) {
  write_store("Struktura.ini", "[Faktura]\r\nBrak=?\r\n");
  host::testing::FaultyFileSystem fs;
  engine().translate("angielski", "Faktura", "Brak");
  EXPECT_EQ(fs.writes, 0);
  EXPECT_EQ(missing(), std::vector<std::string>{"Brak"});
}

TEST_F(TranslateTest, DocumentUiIsListedButNeverRecordedInStructure) {
  engine().translate("angielski", "ui", "Brak");
  EXPECT_EQ(missing(), std::vector<std::string>{"Brak"});
  EXPECT_FALSE(store_has("Struktura.ini"));
}

// A text of spaces counts as empty for the list, but addStructure makes no such test, so "" and "
// " become two distinct keys.
TEST_F(TranslateTest, BlankTextIsRecordedInStructureButNotListed) {
  EXPECT_EQ(engine().translate("angielski", "Faktura", ""), "");
  EXPECT_EQ(engine().translate("angielski", "Faktura", "  "), "  ");
  EXPECT_TRUE(missing().empty());
  EXPECT_EQ(structure().browse("Faktura"), (std::vector<std::string>{"", "  "}));
}

// With a blank language translate returns before the recording step, so neither record is touched
// even for a miss.
TEST_F(TranslateTest, EmptyLanguageUsesTheDefaultFileOfTheEmptyNameAndRecordsNothing) {
  write_store("Bazowe/.ini", "[Faktura]\r\nRazem=Suma\r\n");
  EXPECT_EQ(engine().translate("  ", "Faktura", "Razem"), "Suma");
  EXPECT_EQ(engine().translate("", "Faktura", "Brak^x"), "Brak\rx");
  EXPECT_FALSE(engine().aNotTranslated.is_set());
  EXPECT_FALSE(store_has("Struktura.ini"));
}

TEST_F(TranslateTest, LanguageWithoutFilesGivesTextsBackAndRecordsThem) {
  EXPECT_EQ(engine().translate("czeski", "Faktura", "Razem"), "Razem");
  EXPECT_EQ(missing(), std::vector<std::string>{"Razem"});
  // A language whose file was not found takes no cache row, which is what lets a file created
  // later be picked up.
  EXPECT_EQ(engine().cachedLanguages(), 0u);
}

TEST_F(TranslateTest, FileCreatedLaterIsFoundByTheNextLookup) {
  EXPECT_EQ(engine().translate("czeski", "Faktura", "Razem"), "Razem");
  write_store("czeski.ini", "[Faktura]\r\nRazem=Celkem\r\n");
  EXPECT_EQ(engine().translate("czeski", "Faktura", "Razem"), "Celkem");
}

TEST_F(TranslateTest, LoadedFileKeepsItsContentWhenChangedOnDisk) {
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Razem"), "Total");
  write_store("angielski.ini", "[Faktura]\r\nRazem=Changed\r\n");
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Razem"), "Total");
}

TEST_F(TranslateTest, NamesDifferingInCaseOrSpacesShareOneCacheRow) {
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Razem"), "Total");
  // The changed file exposes a second load: a spelling with a cache row of its own would answer
  // "Changed".
  write_store("angielski.ini", "[Faktura]\r\nRazem=Changed\r\n");
  EXPECT_EQ(engine().translate("ANGIELSKI", "Faktura", "Razem"), "Total");
  EXPECT_EQ(engine().translate("  Angielski ", "Faktura", "Razem"), "Total");
  EXPECT_EQ(engine().cachedLanguages(), 1u);
}

TEST_F(TranslateTest, UnsafeLanguageNameReachesNoFile) {
  // These files sit where the names below would lead if simply joined to the store path, so a name
  // that got through would answer "Leaked".
  host::testing::write_native(dir.file("outside.ini"), "[Faktura]\r\nRazem=Leaked\r\n");
  host::testing::make_native_dir(dir.file("Tlumaczenie/sub"));
  host::testing::write_native(dir.file("Tlumaczenie/sub/x.ini"), "[Faktura]\r\nRazem=Leaked\r\n");
  for (const char* name : {"..\\outside", "../outside", "sub\\x", "sub/x", "con"}) {
    EXPECT_EQ(engine().translate(name, "Faktura", "Razem"), "Razem") << name;
  }
  EXPECT_EQ(engine().cachedLanguages(), 0u);
}

// Were the name taken as a language, the placeholder "?" could be handed out as a translation.
TEST_F(TranslateTest, StructureNameIsNotALanguage) {
  write_store("Struktura.ini", "[Faktura]\r\nRazem=?\r\n");
  EXPECT_EQ(engine().translate("struktura", "Faktura", "Razem"), "Razem");
}

TEST_F(TranslateTest, SecondAccessKeepsTheEngineAndItsState) {
  TxtEngine& first = engine();
  first.cLanguage = "angielski";
  engine().translate("angielski", "Faktura", "Brak");
  EXPECT_EQ(&engine(), &first);
  EXPECT_EQ(engine().cLanguage, "angielski");
  EXPECT_EQ(missing(), std::vector<std::string>{"Brak"});
}

TEST_F(TranslateTest, StartCreatesTheStoreDirectoryAndSetsEverythingEmpty) {
  host::testing::TempDir other;
  // Set before the first engine() call, so that the start works on a directory that has no
  // Tlumaczenie yet.
  host::set_public_variable("KatalogOsnowy", host::Value(other.path()));
  TxtEngine& e = engine();
  EXPECT_TRUE(host::testing::native_exists(other.file("Tlumaczenie")));
  EXPECT_EQ(e.cLanguage, "");
  EXPECT_EQ(e.cDocument, "");
  EXPECT_EQ(e.cUILanguage, "");
  EXPECT_FALSE(e.aNotTranslated.is_set());
}

// Bad input never crashes or throws; the caller always gets a text back.
TEST_F(TranslateTest, GarbageStoreFilesLoadWhatTheyCan) {
  const char language[] = "\x00\xff[Fak\x01tura\r\n=\r\n\r\r\n[Faktura]\nRazem=Total";
  const char structure[] = "\xfe\xff\x00garbage\n[";
  // The length is passed because the bytes include zeros: as a C string this one would end at its
  // first byte. The 1 taken off is the terminator.
  write_store("angielski.ini", std::string(language, sizeof language - 1));
  write_store("Struktura.ini", std::string(structure, sizeof structure - 1));
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Razem"), "Total");
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Nowy"), "Nowy");
}

TEST_F(TranslateTest, StructureFileUnreadableAtStartLosesNothing) {
  write_store("Struktura.ini", "[Faktura]\r\nStary=?\r\n");
  {
    // The scope ends the read failures before the next translate, so only the engine's start meets
    // them.
    host::testing::FaultyFileSystem fs;
    fs.fail_reads = true;
    engine();
  }
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Nowy"), "Nowy");
  // Stary must survive: a save built only from what was read at the start would have dropped it.
  EXPECT_EQ(read_store("Struktura.ini"), "[Faktura]\r\nStary=?\r\nNowy=?\r\n");
  EXPECT_EQ(missing(), std::vector<std::string>{"Nowy"});
}

TEST_F(TranslateTest, StoreThatCannotBeCreatedStillTranslates) {
  // The parent directories do not exist either. The fixture's files lie under another root, so
  // even Razem is a miss here.
  host::set_public_variable("KatalogOsnowy", host::Value(dir.file("no/such/dir")));
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Razem"), "Razem");
  EXPECT_EQ(missing(), std::vector<std::string>{"Razem"});
}

TEST_F(TranslateTest, AnyBytesOfAnyLengthComeBack) {
  const std::string huge(1 << 20, 'x');
  EXPECT_EQ(engine().translate("angielski", "Faktura", huge), huge);
  const std::string odd = "\t^\r\n\x01\xff=[]";
  // Both the caret and the carriage return are stored as "^" and come back as a carriage return,
  // so a caret in a text does not survive the round trip.
  EXPECT_EQ(engine().translate("angielski", "Faktura", odd), "\t\r\r\n\x01\xff=[]");
  // The key must also survive the INI syntax, as it holds a line feed, "=" and brackets.
  EXPECT_EQ(structure().get("Faktura", "\t^^\n\x01\xff=[]"), "?");
}

}  // namespace
}  // namespace tlumacz::engine
