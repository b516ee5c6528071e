// Suggestions from the store's translations of the same phrase in other
// documents.
#include "engine/suggestions.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/documents.hpp"
#include "engine/tests/store_fixture.hpp"

namespace tlumacz::engine {
namespace {

using testing::StoreTest;

// Korekta is the new document: its phrases are in the structure file, or in
// its sections with blank translations.
class SuggestionsTest : public StoreTest {
 protected:
  SuggestionsTest() {
    write_store("angielski.ini",
                "[Ustawienia]\r\nJ\xD8zyk=angielski\r\n"
                "[Faktura]\r\nData=Date\r\nRazem=Total\r\nNabywca=Buyer\r\n"
                "Ilo\x98\x86=Quantity\r\nDo zap\x88\x61ty:=Amount due:\r\nPuste=   \r\n"
                "  Wiersz=  Line\r\n"
                "[Paragon]\r\nData=Date\r\nRazem=Sum\r\nNIP=Tax ID\r\n"
                "[Zamowienie]\r\nRazem=Total\r\n"
                "[Korekta]\r\nUwagi=  \r\nNIP=VAT number\r\n");
    write_store("Bazowe/angielski.ini",
                "[Rachunek]\r\nNabywca=Customer\r\nPuste=Blank\r\n"
                "[Korekta]\r\nStopka=Footer\r\n");
    write_store("Struktura.ini",
                "[Korekta]\r\nData=?\r\nRazem=?\r\nILO\x97\x8F=?\r\nStopka=?\r\nNowe=?\r\n");
  }
};

TEST_F(SuggestionsTest, SamePhraseInOtherDocuments) {
  struct Case {
    const char* phrase;
    std::vector<Suggestion> expected;
  };
  const Case cases[] = {
      {"Data", {{"Date", {"Faktura", "Paragon"}, true}}},
      {"Data:", {{"Date:", {"Faktura", "Paragon"}, true}}},  // the label ending put back
      {"  Data : ", {{"  Date : ", {"Faktura", "Paragon"}, true}}},
      {"Do zap\x88\x61ty", {{"Amount due", {"Faktura"}, true}}},  // the source's ending left out
      {"Razem", {{"Total", {"Faktura", "Zamowienie"}, true}, {"Sum", {"Paragon"}, true}}},
      {"RAZEM", {{"Total", {"Faktura", "Zamowienie"}, false}, {"Sum", {"Paragon"}, false}}},
      {"ILO\x97\x8F", {{"Quantity", {"Faktura"}, false}}},  // ILOŚĆ: case and accents
      {"Ilosc", {{"Quantity", {"Faktura"}, false}}},
      {"Nabywca", {{"Buyer", {"Faktura"}, true}, {"Customer", {"Rachunek"}, true}}},
      {"Puste", {{"Blank", {"Rachunek"}, true}}},  // a blank translation gives way to the default
      {"Uwagi", {}},
      {"Dat", {}},
      {":", {}},
      {"NIP", {}},     // translated in the document itself
      {"Stopka", {}},  // a default translation in the document itself
  };
  for (const Case& c : cases) {
    EXPECT_EQ(suggestions("angielski", " Korekta ", c.phrase), c.expected) << c.phrase;
  }
}

// A suggestion shows as the phrase does: the blanks that begin and end the
// phrase (spaces, tabs, carriage returns as "^", line feeds) are put back
// around the translation, and a source's own are not offered.
TEST_F(SuggestionsTest, BlanksAroundThePhraseKept) {
  struct Case {
    const char* phrase;
    const char* offered;
    bool exact;
  };
  const Case cases[] = {
      {" Data", " Date", true},
      {"  Data", "  Date", true},
      {"\tData", "\tDate", true},
      {"^Data", "^Date", true},
      {"\nData", "\nDate", true},
      {"Data ", "Date ", true},
      {"Data\t", "Date\t", true},
      {"Data^", "Date^", true},
      {"Data\n", "Date\n", true},
      {"^\n \tData :\t\n", "^\n \tDate :\t\n", true},
      {" \tRAZEM^", " \tTotal^", false},
      {"Wiersz", "Line", true},          // the source's own beginning left out
      {"\tWiersz\n", "\tLine\n", true},
  };
  for (const Case& c : cases) {
    const std::vector<Suggestion> found = suggestions("angielski", "Korekta", c.phrase);
    ASSERT_FALSE(found.empty()) << ::testing::PrintToString(c.phrase);
    EXPECT_EQ(found.front().translation, c.offered) << ::testing::PrintToString(c.phrase);
    EXPECT_EQ(found.front().exact, c.exact) << ::testing::PrintToString(c.phrase);
  }
}

TEST_F(SuggestionsTest, EveryUntranslatedPhraseWithASuggestion) {
  const std::vector<PhraseSuggestions> korekta = suggestions(" angielski ", "Korekta");
  std::vector<std::string> phrases;
  for (const PhraseSuggestions& found : korekta) {
    EXPECT_EQ(found.document, "Korekta");
    phrases.push_back(found.phrase);
  }
  // The listing's order; "Uwagi", "Stopka" and "Nowe" have none to offer.
  EXPECT_EQ(phrases, (std::vector<std::string>{"Data", "Razem", "ILO\x97\x8F"}));
  EXPECT_EQ(korekta[1].suggestions.front().translation, "Total");

  // Every document: besides Korekta, only Faktura lacks a translation
  // ("Puste" is blank there) that another document holds.
  std::vector<std::string> where;
  for (const PhraseSuggestions& found : suggestions("angielski", "")) {
    where.push_back(found.document + "/" + found.phrase);
  }
  EXPECT_EQ(where, (std::vector<std::string>{"Faktura/Puste", "Korekta/Data", "Korekta/Razem",
                                             "Korekta/ILO\x97\x8F"}));
}

// The documents are those the rest of the engine lists for the language: a
// section of the structure file is one whatever its name, the language
// file's settings are not.
TEST_F(SuggestionsTest, DocumentsAreTheLanguagesDocuments) {
  write_store("Struktura.ini", "[Ustawienia]\r\nNabywca=?\r\n");
  std::vector<std::string> where;
  for (const PhraseSuggestions& found : suggestions("angielski", "")) where.push_back(found.document);
  EXPECT_EQ(std::count(where.begin(), where.end(), "Ustawienia"), 1) << ::testing::PrintToString(where);
  const std::vector<std::string> listed = languageDocuments("angielski");
  EXPECT_EQ(std::count(listed.begin(), listed.end(), "Ustawienia"), 1);
}

TEST_F(SuggestionsTest, NothingWithoutALanguageFileAndNothingCreated) {
  EXPECT_TRUE(suggestions("niemiecki", "Korekta").empty());
  EXPECT_TRUE(suggestions("niemiecki", "Korekta", "Data").empty());
  EXPECT_TRUE(suggestions("", "Korekta").empty());
  EXPECT_FALSE(store_has("niemiecki.ini"));
}

}  // namespace
}  // namespace tlumacz::engine
