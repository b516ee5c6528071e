// Suggestions from the store's translations of the same phrase in other
// documents.
#include "engine/suggestions.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <random>
#include <set>

#include "engine/documents.hpp"
#include "engine/similar_phrases.hpp"
#include "engine/similarity.hpp"
#include "engine/tests/store_fixture.hpp"
#include "engine/txt_engine.hpp"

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

// A suggestion without its similarity and source, for tables of cases.
struct Offered {
  std::string translation;
  std::vector<std::string> documents;
  bool exact = true;
  bool operator==(const Offered&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Offered& o) {
    return out << o.translation << " " << ::testing::PrintToString(o.documents) << (o.exact ? "" : " similar");
  }
};

std::vector<Offered> offered(const std::vector<Suggestion>& found) {
  std::vector<Offered> out;
  for (const Suggestion& s : found) out.push_back({s.translation, s.documents, s.exact});
  return out;
}

TEST_F(SuggestionsTest, SamePhraseInOtherDocuments) {
  struct Case {
    const char* phrase;
    std::vector<Offered> expected;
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
    EXPECT_EQ(offered(suggestions("angielski", " Korekta ", c.phrase)), c.expected) << c.phrase;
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

// The status of each document is its coverage and the number of its phrases
// with a suggestion, as asked for one document at a time.
TEST_F(SuggestionsTest, StatusOfEachDocumentFromOneListing) {
  const std::vector<DocumentStatus> status = languageStatus(" angielski ");
  const std::vector<std::string> documents = languageDocuments("angielski");
  ASSERT_EQ(status.size(), documents.size());
  for (std::size_t i = 0; i < status.size(); ++i) {
    EXPECT_EQ(status[i].document, documents[i]);
    EXPECT_EQ(status[i].counts, TXTENGINE().coverage("angielski", documents[i])) << documents[i];
    EXPECT_EQ(status[i].suggested, static_cast<int>(suggestions("angielski", documents[i]).size()))
        << documents[i];
  }
}

}  // namespace
}  // namespace tlumacz::engine

namespace tlumacz::engine {
namespace {

// Worked by hand: "netto" for "brutto" is 3 edits of 6 characters, so the
// distance is 0.5 over 2 words, 75 %; "faktur" for "faktury" is 1 of 7,
// 1/7 over 2 words, 92.9 %, rounded down; a word left out of 3 is 66.7 %.
TEST(SimilarityTest, WordLevelEditDistanceOverFoldedTexts) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {
      {"kwota netto", "kwota brutto", 75},
      {"numer faktury", "numer faktur", 92},
      {"razem do zaplaty", "do zaplaty", 66},
      {"data: wystawienia", "data wystawienia", 100},  // words, not marks
      {"netto", "brutto", 50},
      {"abc", "xyz", 0},
      {"", "xyz", 0},
      {"kwota netto razem", "kwota brutto razem", 83},
      {"kwota netto razem", "kwota razem", 66},                                // a word left out
      {"numer faktury korekty", "numer faktura korekta", 90},                 // two words changed
      {"pozycja zamowienia 03757 razem", "pozycja zamowienia 03758 razem", 95},
      // 1 edit of 71 bytes, longer than a machine word of the measure
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab",
       "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaac", 98},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(similarity(folded_words(c.a), folded_words(c.b)), c.expected) << c.a << " / " << c.b;
    EXPECT_EQ(similarity(folded_words(c.b), folded_words(c.a)), c.expected) << c.b << " / " << c.a;
    // A least similarity cuts the work short, never a figure at or above it.
    for (int below : {50, 66, 75, 90, 95}) {
      const int cut = similarity(folded_words(c.a), folded_words(c.b), below);
      if (c.expected >= below) {
        EXPECT_EQ(cut, c.expected) << c.a << " / " << c.b << " from " << below;
      } else {
        EXPECT_LT(cut, below) << c.a << " / " << c.b << " from " << below;
      }
    }
  }
  // Texts whose word counts alone keep them under the least wanted.
  EXPECT_EQ(similarity(folded_words("razem do zaplaty"), folded_words("zaplaty"), 75), 0);
}

// A text met again (a phrase of several documents) finds what it found the
// first time, until a phrase has been found its most times; a phrase of the
// same folded text, or of a word count too far off, is never found.
TEST(SimilarPhrasesTest, ATextMetAgainFindsTheSameUntilAPhraseIsFoundItsMost) {
  SimilarPhrases similar(75);
  for (const char* phrase : {"kwota netto", "kwota brutto", "numer faktury", "kwota netto razem"}) {
    similar.add(phrase);  // numbered 0 to 3
  }
  const auto found = [&](std::string_view text) {
    std::vector<std::pair<std::uint32_t, int>> out;
    for (const SimilarPhrase& phrase : similar.similar_to(text)) out.emplace_back(phrase.phrase, phrase.similarity);
    return out;
  };
  const std::vector<std::pair<std::uint32_t, int>> netto{{0, 75}};
  for (std::uint32_t time = 0; time < SimilarPhrases::kMostFound; ++time) {
    EXPECT_EQ(found("kwota brutto"), netto) << "time " << time;
  }
  EXPECT_TRUE(found("kwota brutto").empty());
  EXPECT_EQ(found("kwota netto razy"), (std::vector<std::pair<std::uint32_t, int>>{{3, 86}}));  // "razy" for "razem": 2/5 over 3 words
}

// What the index finds is what measuring every phrase finds among those that
// share the beginnings (four bytes of a word of three or more) of half the
// text's words, those not shared by more than 256 phrases: texts of one to
// a dozen words of few letters (so that beginnings and near words abound),
// each the same as a phrase but for a word changed (or a letter of it), left
// out or put in.
TEST(SimilarPhrasesTest, FindsWhatMeasuringEveryPhraseFinds) {
  std::mt19937 random(7);
  const auto word = [&] {
    std::string made(1 + random() % 8, 'a');
    for (char& c : made) c = static_cast<char>('a' + random() % 4);
    return made;
  };
  const auto words = [&](std::size_t count) {
    std::vector<std::string> made(count);
    for (std::string& w : made) w = word();
    return made;
  };
  const auto join = [](const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : " ") + part;
    return text;
  };
  const auto beginnings = [](std::string_view text) {
    std::set<std::string> found;
    for (std::string_view w : folded_words(text)) {
      if (w.size() >= 3) found.emplace(w.substr(0, 4));
    }
    return found;
  };
  std::vector<std::vector<std::string>> phrases;
  std::vector<std::string> joined;
  std::vector<std::set<std::string>> phrase_beginnings;
  std::map<std::string, int> phrases_of;
  for (int i = 0; i < 400; ++i) {
    phrases.push_back(words(1 + random() % 12));
    joined.push_back(join(phrases.back()));
    phrase_beginnings.push_back(beginnings(joined.back()));
    for (const std::string& b : phrase_beginnings.back()) ++phrases_of[b];
  }
  std::size_t similar_found = 0;
  for (int least : {40, 75, 90}) {
    for (int t = 0; t < 150; ++t) {
      std::vector<std::string> text = phrases[random() % phrases.size()];
      const std::size_t at = random() % text.size();
      switch (random() % 4) {
        case 0: text[at] = word(); break;
        case 1: text[at].back() = text[at].back() == 'a' ? 'b' : 'a'; break;
        case 2: if (text.size() > 1) text.erase(text.begin() + static_cast<std::ptrdiff_t>(at)); break;
        default: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), word()); break;
      }
      const std::string folded = join(text);
      const std::set<std::string> of_text = beginnings(folded);
      const std::size_t needed = std::max<std::size_t>(1, (of_text.size() + 1) / 2);
      std::vector<std::pair<std::uint32_t, int>> expected, found;
      for (std::uint32_t p = 0; p < phrases.size(); ++p) {
        std::size_t shared = 0;
        for (const std::string& b : phrase_beginnings[p]) shared += of_text.contains(b) && phrases_of[b] <= 256;
        if (joined[p] == folded || of_text.empty() || shared < needed) continue;
        const int alike = similarity(folded_words(folded), folded_words(joined[p]), least);
        if (alike >= least) expected.emplace_back(p, alike);
      }
      similar_found += expected.size();
      SimilarPhrases similar(least);
      for (const std::string& phrase : joined) similar.add(phrase);
      for (const SimilarPhrase& phrase : similar.similar_to(folded)) found.emplace_back(phrase.phrase, phrase.similarity);
      std::sort(found.begin(), found.end());
      EXPECT_EQ(found, expected) << folded << " from " << least;
    }
  }
  EXPECT_GT(similar_found, 300u);
}

class TranslationMemoryTest : public testing::StoreTest {
 protected:
  TranslationMemoryTest() {
    write_store("angielski.ini",
                "[Faktura]\r\nKwota brutto=Gross amount\r\nNumer faktury=Invoice number\r\n"
                "Razem do zap\x88\x61ty=Total due\r\n"
                "[Paragon]\r\nKwota brutto=Gross amount\r\nNumer faktur=Invoice numbers\r\n"
                "[Korekta]\r\nKwota=Amount\r\n");
    write_store("Struktura.ini", "[Korekta]\r\nKwota netto=?\r\nNumer faktury=?\r\nDo zap\x88\x61ty:=?\r\n");
  }
};

TEST_F(TranslationMemoryTest, SimilarPhrasesRankedBySimilarityAfterTheExactOnes) {
  const std::vector<Suggestion> netto = suggestions("angielski", "Korekta", "Kwota netto");
  ASSERT_EQ(netto.size(), 1u);
  EXPECT_EQ(netto[0].translation, "Gross amount");
  EXPECT_EQ(netto[0].documents, (std::vector<std::string>{"Faktura", "Paragon"}));
  EXPECT_FALSE(netto[0].exact);
  EXPECT_EQ(netto[0].similarity, 75);
  EXPECT_EQ(netto[0].source, "Kwota brutto");

  const std::vector<Suggestion> numer = suggestions("angielski", "Korekta", "Numer faktury");
  ASSERT_EQ(numer.size(), 2u);
  EXPECT_EQ(numer[0].translation, "Invoice number");
  EXPECT_TRUE(numer[0].exact);
  EXPECT_EQ(numer[0].similarity, 100);
  EXPECT_EQ(numer[0].source, "Numer faktury");
  EXPECT_EQ(numer[1].translation, "Invoice numbers");
  EXPECT_EQ(numer[1].similarity, 92);
  EXPECT_EQ(numer[1].source, "Numer faktur");
}

TEST_F(TranslationMemoryTest, FromTheLeastSimilarityAsked) {
  EXPECT_TRUE(suggestions("angielski", "Korekta", "Do zap\x88\x61ty:").empty());
  const std::vector<Suggestion> due = suggestions("angielski", "Korekta", "Do zap\x88\x61ty:", 60);
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0].translation, "Total due:");  // the label's ending put back
  EXPECT_EQ(due[0].similarity, 66);
  EXPECT_EQ(due[0].source, "Razem do zap\x88\x61ty");
  EXPECT_TRUE(suggestions("angielski", "Korekta", "Kwota netto", 100).empty());

  // The whole document: the same ones, in the listing's order.
  std::vector<std::string> phrases;
  for (const PhraseSuggestions& found : suggestions("angielski", "Korekta")) {
    phrases.push_back(found.phrase);
  }
  EXPECT_EQ(phrases, (std::vector<std::string>{"Kwota netto", "Numer faktury"}));
}

}  // namespace
}  // namespace tlumacz::engine
