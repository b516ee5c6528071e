/*
 * Checks how the rows of a document are put together from the language file, the default file and
 * the structure file. Each test writes these files into a temporary store and compares the rows,
 * or the counts made from them, with a full expected list, so that order and duplicates are
 * checked too. Other tests cover what a listing does besides reading: it may create a missing
 * language file, report a failure, or show changes made in memory.
 */
#include <gtest/gtest.h>

#include <map>
#include <span>

#include "api/tests/api_fixture.hpp"
#include "host/testing/testing.hpp"
#include "tlumacz/store.hpp"

namespace tlumacz {
namespace {

using testing::texts;
using testing::utf8;

class ListingTest : public engine::testing::StoreTest {
 protected:
  using Rows = std::vector<std::vector<std::string>>;
  Rows listing(const Value& language, const Value& document) {
    Rows rows;
    // Kept in a variable because the loop below runs over a reference into it; a temporary would
    // be gone before the first row was read.
    const Value listed = txtengine::translate(language, document);
    for (const Value& row : listed.array()) {
      rows.push_back(testing::texts(row));
    }
    return rows;
  }
};

TEST_F(ListingTest, ThreeSourcesMergeInTheirOrder) {
  write_store("angielski.ini",
              "[Faktura]\r\nRazem=Total\r\n\" Nabywca\"=Buyer\r\nBlank=\r\n\"\"=Empty key\r\n");
  write_store("Bazowe/angielski.ini",
              "[Faktura]\r\nNabywca =Default buyer\r\nSprzedawca=Seller\r\n\" Sprzedawca\"=Again\r\n"
              "Razem=Sum\r\n");
  write_store("Struktura.ini",
              "[Faktura]\r\nRazem=?\r\nUwagi=?\r\n\"  \"=?\r\n\"\"=?\r\nSprzedawca  =?\r\n"
              "Uwagi^x=?\r\n");
  // Rows keep the order of their first appearance: language file, then default file, then
  // structure file. A later entry of the default file replaces an earlier one, so "Again" wins
  // over "Seller". A structure entry changes no row that is already there, so Razem keeps "Sum",
  // and blank structure phrases add none.
  const Rows expected = {
      {"Razem", "Total", "Sum"},
      {" Nabywca", "Buyer", "Default buyer"},  // keys match when trimmed
      {"Blank", "", ""},
      {"", "Empty key", ""},                   // empty keys of the language file count
      {"Sprzedawca", "", "Again"},             // a row added from the default file matches
      {"Uwagi", "", "?"},
      {"Uwagi^x", "", "?"},                    // stored form, not converted
  };
  // The blanks around both names check that the arguments are trimmed as well.
  EXPECT_EQ(listing(" angielski ", " Faktura "), expected);
}

// A default "?" is a default translation unless the row comes from the
// structure file alone; blanks count as none.
TEST_F(ListingTest, StructureOnlyRowsAndCoverage) {
  write_store("angielski.ini", "[Faktura]\r\nRazem=Total\r\nPusty=\r\n\" Spacja\"=\r\nZnak=?\r\n");
  write_store("Bazowe/angielski.ini", "[Faktura]\r\nSpacja=?\r\nDomy\x98lny=Default\r\nPytanie=?\r\n");
  write_store("Struktura.ini", "[Faktura]\r\nPytanie=?\r\nNowy=?\r\nZnak=?\r\n\"  \"=?\r\n");
  std::map<std::string, bool> structure_only;
  // Phrases are copied into the map as strings, so the comparison does not depend on the rows
  // after the visit has ended.
  store::listPhrases("angielski", "Faktura", [&](std::span<const ListedPhrase> rows) {
    for (const ListedPhrase& row : rows) structure_only[std::string(row.phrase)] = row.structure_only;
  });
  const std::map<std::string, bool> expected = {
      {"Razem", false}, {"Pusty", false}, {" Spacja", false}, {"Znak", false},
      {"Domy\x98lny", false}, {"Pytanie", false}, {"Nowy", true}};
  EXPECT_EQ(structure_only, expected);
  // Razem and Znak are translated, as a "?" in the language file counts as a translation. Spacja,
  // Domy\x98lny and Pytanie have only a default. Pusty and Nowy have neither, which accounts for
  // all 7 rows.
  EXPECT_EQ(store::coverage("angielski", "Faktura"),
            (Coverage{.translated = 2, .default_only = 3, .missing = 2}));
}

TEST_F(ListingTest, LanguageWithoutAFileGetsOne) {
  write_store("Bazowe/czeski.ini", "[Faktura]\r\nRazem=Celkem\r\n");
  write_store("Struktura.ini", "[Faktura]\r\nUwagi=?\r\n");
  EXPECT_EQ(listing("czeski", "Faktura"), (Rows{{"Razem", "", "Celkem"}, {"Uwagi", "", "?"}}));
  EXPECT_TRUE(store_has("czeski.ini"));
  // The file made by the first listing is not empty: it names its own language in the settings
  // section, and that section can be listed like a document.
  EXPECT_EQ(listing("czeski", "Ustawienia"), (Rows{{"J\xa9zyk", "czeski", ""}}));
}

TEST_F(ListingTest, EmptyOrRefusedLanguageGivesNoRows) {
  host::testing::FaultyFileSystem fs;
  EXPECT_EQ(listing("", "Faktura"), Rows{});
  EXPECT_EQ(listing(Value(), "Faktura"), Rows{});
  // An empty or absent language must stop before anything is written, or the listing would create
  // a file without a name.
  EXPECT_EQ(fs.writes, 0);
  // This is the name of the structure file apart from the case of its first letter, so it is
  // refused as a language, with one failure message.
  EXPECT_EQ(listing("struktura", "Faktura"), Rows{});
  EXPECT_EQ(messages.failures.size(), 1u);
  // Now the name is acceptable but its file cannot be written. The result is again no rows, with a
  // second message and no exception.
  fs.fail_writes = true;
  EXPECT_EQ(listing("czeski", "Faktura"), Rows{});
  EXPECT_EQ(messages.failures.size(), 2u);
}

TEST_F(ListingTest, ListingShowsChangesMadeInMemory) {
  write_store("angielski.ini", "[Faktura]\r\nRazem=Total\r\n");
  txtengine::addTranslation("angielski", "Faktura", "Uwagi", "Notes");
  txtengine::deleteTranslation("angielski", "Faktura", "Razem");
  // Razem disappears completely, because neither the default file nor the structure file holds it;
  // otherwise its row would stay with an empty translation.
  EXPECT_EQ(listing("angielski", "Faktura"), (Rows{{"Uwagi", "Notes", ""}}));
}

TEST_F(ListingTest, EveryKindOfNonTextThirdArgumentLists) {
  write_store("angielski.ini", "[Faktura]\r\nRazem=Total\r\n");
  // An absent value, Nothing, a number and an array must all give the list; only a text asks for a
  // single translation, as the last line checks.
  for (const Value& third : {Value(), Value(Nothing{}), Value(1), Value(Array{})}) {
    const Value result = txtengine::translate("angielski", "Faktura", third);
    ASSERT_TRUE(result.is_array());
    EXPECT_EQ(result.array().size(), 1u);
  }
  EXPECT_EQ(txtengine::translate("angielski", "Faktura", "Razem"), Value("Total"));
}

}  // namespace
}  // namespace tlumacz
