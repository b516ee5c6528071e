// The checks of a translation against its phrase: each fault next to its
// sound twin, the label rule's suffix, and the names in CP852.
#include "engine/checks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/testing/testing.hpp"

namespace tlumacz::engine {
namespace {

using checks::Check;
using checks::Fault;

std::vector<std::string> english(const std::vector<Fault>& faults) {
  std::vector<std::string> names;
  for (const Fault& fault : faults) names.push_back(fault.english);
  return names;
}

struct Case {
  const char* phrase;
  const char* translation;
  std::vector<std::string> faults;  // their English names
};

TEST(ChecksTest, EachFaultAndItsSoundTwin) {
  const Case cases[] = {
      // the "!" marker
      {"!Uwaga", "Attention", {"Missing '!' at the start"}},
      {"!Uwaga", "!Attention", {}},
      {"Uwaga", "!Attention", {"Extra '!' at the start"}},
      // the marks that end the texts
      {"Uwaga!", "Attention", {"Missing '!' at the end"}},
      {"Uwaga!", "Attention!", {}},
      {"Kwota", "Amount:", {"Extra ':' at the end"}},
      {"Kwota:", "Amount:", {}},
      {"Czy zapisa\x86?", "Save", {"Missing '?' at the end"}},
      {"Czy zapisa\x86 ?", "Save?", {}},  // a blank before the mark is not a mark
      {"Koniec.", "End", {"Missing '.' at the end"}},
      {"Uwaga!:", "Attention:", {"Missing '!' at the end"}},
      {"Kwota", "Amount.", {"Extra '.' at the end"}},
      {"3.5 kg", "3.5 kg.", {"Extra '.' at the end"}},
      {"3.5 kg", "3,5 kg", {}},  // a mark inside a text is not an ending
      // blanks at the start and the end, in number
      {"  Dwie spacje", "Two spaces", {"Different number of blanks at the start"}},
      {"  Dwie spacje", "  Two spaces", {}},
      {"\tWiersz", " Line", {}},  // a tab and a space are one blank each
      {"Kwota ", "Amount", {"Different number of blanks at the end"}},
      {"Kwota", "Amount  ", {"Different number of blanks at the end"}},
      {"Kwota\t", "Amount ", {}},
      // line feeds and carriage returns ("^")
      {"Wiersz 1\nWiersz 2", "Line 1 Line 2", {"Different number of line feeds"}},
      {"Wiersz 1\nWiersz 2", "Line 1\nLine 2", {}},
      {"Wiersz 1^\nWiersz 2", "Line 1\nLine 2", {"Different number of carriage returns (^)"}},
      {"Wiersz 1^\nWiersz 2", "Line 1^\nLine 2", {}},
      // placeholders, as a multiset
      {"Strona %d z %d", "Page %d", {"Missing placeholder '%d'"}},
      {"Strona %d z %d", "Page %d of %d", {}},
      {"Kwota %.2f z\x88", "Amount %.2f PLN", {}},
      {"Kwota %.2f z\x88", "Amount %f PLN", {"Missing placeholder '%.2f'", "Extra placeholder '%f'"}},
      {"Plik %s", "File", {"Missing placeholder '%s'"}},
      {"Pozycja %1 z %2", "Item %2 of %1", {}},  // order is free
      {"Pozycja %1 z %2", "Item %1 of %1", {"Missing placeholder '%2'", "Extra placeholder '%1'"}},
      {"Faktura {0} z {1}", "Invoice {0}", {"Missing placeholder '{1}'"}},
      {"Witaj, {nazwa}!", "Hello, {name}!", {"Missing placeholder '{nazwa}'", "Extra placeholder '{name}'"}},
      {"Witaj, {nazwa}!", "Hello, {nazwa}!", {}},
      {"Rabat 50% do ko\xE4" "ca", "Discount 50% until the end", {}},  // "% d" is no placeholder
      {"100%% z %s", "100%% of %s", {}},
      // a translation equal to the phrase, where the phrase holds a letter
      {"Razem", "Razem", {"Translation equal to the phrase"}},
      {"Razem", "Total", {}},
      {"123,45", "123,45", {}},
      {"---", "---", {}},
      {"\xA5", "\xA5", {"Translation equal to the phrase"}},  // "ą" is a letter
      // double spaces introduced
      {"Do zap\x88\x61ty", "Amount  due", {"Double space"}},
      {"Do  zap\x88\x61ty", "Amount  due", {}},
      {"Do zap\x88\x61ty", "Amount due", {}},
      // a blank translation is none: no printout shows it
      {"Uwaga!", "   ", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(english(check_translation(c.phrase, c.translation)), c.faults)
        << ::testing::PrintToString(c.phrase) << " -> " << ::testing::PrintToString(c.translation);
  }
}

// A fault inside a text is found wherever it lies, in texts of every
// length (the texts are looked through in blocks, and most have none).
TEST(ChecksTest, AFaultInsideIsFoundAtEveryPlace) {
  struct Inside {
    const char* inserted;
    bool in_phrase;
    const char* fault;
  };
  const Inside cases[] = {
      {"  ", false, "Double space"},
      {"\n", false, "Different number of line feeds"},
      {"\r", true, "Different number of carriage returns (^)"},
      {"^", false, "Different number of carriage returns (^)"},
      {"%d", true, "Missing placeholder '%d'"},
      {"{0}", false, "Extra placeholder '{0}'"},
  };
  for (std::size_t size = 2; size <= 40; ++size) {
    const std::string plain(size, 'a'), other(size, 'b');
    EXPECT_TRUE(check_translation(plain, other).empty()) << size;
    for (std::size_t at = 1; at < size; ++at) {
      for (const Inside& c : cases) {
        std::string phrase = plain, translation = other;
        (c.in_phrase ? phrase : translation).insert(at, c.inserted);
        EXPECT_EQ(english(check_translation(phrase, translation)), std::vector<std::string>{c.fault})
            << ::testing::PrintToString(phrase) << " -> " << ::testing::PrintToString(translation);
      }
      host::testing::HostCharset utf8(host::Charset::utf8);
      const std::string outside = std::string(other).insert(at, "\x88");
      EXPECT_EQ(english(check_translation(plain, outside)),
                std::vector<std::string>{"Character outside the host character set"})
          << size << " " << at;
    }
  }
}

TEST(ChecksTest, EqualToThePhraseCanBeSwitchedOff) {
  checks::CheckSettings settings;
  settings.equal_to_phrase = false;
  EXPECT_TRUE(check_translation("Razem", "Razem", settings).empty());
  EXPECT_EQ(english(check_translation("Razem:", "Razem", settings)),
            std::vector<std::string>{"Missing ':' at the end"});
}

// A printout looks "Kwota:" up as "Kwota" and puts the ":" back after its
// translation: "Amount" shows as "Amount:", which is sound, and "Amount:"
// as "Amount::".
TEST(ChecksTest, TheLabelRulesSuffixIsCheckedAsPrinted) {
  const Case cases[] = {
      {"Kwota:", "Amount", {}},
      {"Kwota: ", "Amount", {}},
      {"Kwota:", "Amount:", {"Extra ':' at the end"}},
      {"Uwaga!:", "Attention", {"Missing '!' at the end"}},
      {"Uwaga!:", "Attention!", {}},
      {"Strona %d z %d: ", "Page %d", {"Missing placeholder '%d'"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(english(check_label(c.phrase, c.translation)), c.faults)
        << ::testing::PrintToString(c.phrase) << " -> " << ::testing::PrintToString(c.translation);
  }
  // As a stored key, "Kwota:" is a phrase of its own, which "Amount" lacks
  // the colon of.
  EXPECT_EQ(english(check_translation("Kwota:", "Amount")),
            std::vector<std::string>{"Missing ':' at the end"});
}

TEST(ChecksTest, NamesAreInTheHostCharacterSet) {
  const std::vector<Fault> cp852 = check_translation("Kwota:", "Amount");
  ASSERT_EQ(cp852.size(), 1u);
  EXPECT_EQ(cp852[0].check, Check::ending);
  EXPECT_EQ(cp852[0].name, "Brak ':' na ko\xE4" "cu");
  EXPECT_EQ(check_id(cp852[0].check), "ending");

  host::testing::HostCharset utf8(host::Charset::utf8);
  const std::vector<Fault> in_utf8 = check_translation("Kwota:", "Amount");
  ASSERT_EQ(in_utf8.size(), 1u);
  EXPECT_EQ(in_utf8[0].name, "Brak ':' na ko\xC5\x84" "cu");
}

// What the host character set cannot hold: in CP852 the euro sign of a
// file read as UTF-8; in UTF-8, a stored translation that is not UTF-8.
TEST(ChecksTest, ACharacterTheHostCharacterSetCannotHold) {
  EXPECT_TRUE(check_charset("Zap\xC5\x82\x61\x63ono").empty());  // "Zapłacono"
  const std::vector<Fault> euro = check_charset("100 \xE2\x82\xAC");
  ASSERT_EQ(euro.size(), 1u);
  EXPECT_EQ(euro[0].check, Check::charset);
  EXPECT_EQ(euro[0].name, "Znak spoza zestawu znak\xA2w");
  EXPECT_TRUE(check_translation("Kwota", "Amount \x88").empty());  // any byte is CP852

  host::testing::HostCharset utf8(host::Charset::utf8);
  EXPECT_TRUE(check_charset("100 \xE2\x82\xAC").empty());
  EXPECT_EQ(english(check_translation("Kwota", "Amount \x88")),
            std::vector<std::string>{"Character outside the host character set"});
}

}  // namespace
}  // namespace tlumacz::engine
