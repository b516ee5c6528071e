/*
 * Follows missed phrases from TXTTRANSLATE to the single notice that TXTEND shows. The engine
 * collects them in a list that lasts between calls: TXTBEGIN empties it, and TXTEND reports and
 * empties it, but only when a language is set. The order of calls in each test is therefore the
 * thing under test.
 */
#include <gtest/gtest.h>

#include "api/tests/api_fixture.hpp"

namespace tlumacz {
namespace {

using testing::texts;
using testing::utf8;

class BatchTest : public testing::ApiTest {
 protected:
  // Both settings are needed: without a document TXTTRANSLATE returns before any lookup, and
  // without a language TXTEND reports nothing.
  BatchTest() {
    TXTDOCUMENT("Faktura");
    TXTLANGUAGE("angielski");
  }
  static std::string notice_for(std::string_view language, std::string_view phrases) {
    return "Nie odnaleziono tłumaczenia na język " + std::string(language) +
           " dla następujących fraz: \r\n" + std::string(phrases) +
           "\r\n\r\nTłumaczenie możesz dodać w Administracja\\Tłumaczenie";
  }
};

TEST_F(BatchTest, PrintoutShowsOneNoticeWithTheMissingPhrases) {
  TXTBEGIN();
  EXPECT_EQ(TXTTRANSLATE("Razem:"), Value("Total:"));
  // Comes from the default file in Bazowe, which counts as found, so the phrase is absent from the
  // notice.
  EXPECT_EQ(TXTTRANSLATE("Sprzedawca"), Value("Seller"));
  EXPECT_EQ(TXTTRANSLATE("Uwagi:"), Value("Uwagi:"));
  // The leading "!" is dropped from the result and the phrase is not reported as missing.
  EXPECT_EQ(TXTTRANSLATE("!Nr 12/2026"), Value("Nr 12/2026"));
  EXPECT_EQ(TXTTRANSLATE("Dwie\r\nlinie"), Value("Dwie\r\nlinie"));
  EXPECT_EQ(TXTTRANSLATE("Uwagi"), Value("Uwagi"));
  TXTEND();
  ASSERT_EQ(messages.notices.size(), 1u);
  EXPECT_EQ(utf8(messages.notices[0].heading), "Nie odnaleziono tłumaczenia");
  // "Uwagi:" and "Uwagi" share one key and are listed once. The line break inside the other phrase
  // appears in its stored form, with "^" in place of the carriage return.
  EXPECT_EQ(utf8(messages.notices[0].message), notice_for("angielski", "Uwagi, Dwie^\nlinie"));
  TXTEND();
  EXPECT_EQ(messages.notices.size(), 1u) << "the list was emptied";
}

TEST_F(BatchTest, NothingMissingShowsNothing) {
  TXTBEGIN();
  TXTTRANSLATE("Razem");
  TXTTRANSLATE("!Cokolwiek");
  TXTEND();
  EXPECT_TRUE(messages.notices.empty());
}

TEST_F(BatchTest, EndBeforeAnythingShowsNothing) {
  TXTEND();
  EXPECT_TRUE(messages.notices.empty());
}

TEST_F(BatchTest, BeginDropsPhrasesMissedBefore) {
  TXTTRANSLATE("Stare");
  TXTBEGIN();
  TXTTRANSLATE("Nowe");
  TXTEND();
  ASSERT_EQ(messages.notices.size(), 1u);
  EXPECT_EQ(utf8(messages.notices[0].message), notice_for("angielski", "Nowe"));
}

TEST_F(BatchTest, PhrasesMissedOutsideABatchAreReportedByTheNextEnd) {
  TXTTRANSLATE("Bez batcha");
  TXTEND();
  ASSERT_EQ(messages.notices.size(), 1u);
  EXPECT_EQ(utf8(messages.notices[0].message), notice_for("angielski", "Bez batcha"));
}

TEST_F(BatchTest, EmptyLanguageAtTheEndKeepsThePhrasesForLater) {
  TXTBEGIN();
  TXTTRANSLATE("Uwagi");
  TXTLANGUAGE("");
  TXTEND();
  EXPECT_TRUE(messages.notices.empty());
  // The notice names the language in force at TXTEND, spaces included, not the one in which the
  // phrase was missed.
  TXTLANGUAGE(" niemiecki ");
  TXTEND();
  ASSERT_EQ(messages.notices.size(), 1u);
  EXPECT_EQ(utf8(messages.notices[0].message), notice_for(" niemiecki ", "Uwagi"));
}

TEST_F(BatchTest, PhrasesOfEveryLanguageAndDocumentAreReportedTogether) {
  TXTBEGIN();
  TXTTRANSLATE("Jeden", Value(), "niemiecki", "Paragon");
  TXTTRANSLATE("Dwa");
  TXTTRANSLATE("Jeden", Value(), "czeski");
  TXTEND();
  ASSERT_EQ(messages.notices.size(), 1u);
  // "Jeden" was missed in two languages but is listed once. The notice names "angielski" because
  // the languages given for single calls were put back.
  EXPECT_EQ(utf8(messages.notices[0].message), notice_for("angielski", "Jeden, Dwa"));
}

}  // namespace
}  // namespace tlumacz
