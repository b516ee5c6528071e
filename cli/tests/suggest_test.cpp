// Suggestions from the language's other documents: listed, applied in one
// batch, counted by status, and offered in PO files as fuzzy guesses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/tests/command_fixture.hpp"

namespace tlumacz::cli::testing {
namespace {

using json = nlohmann::json;

// Korekta is a new document whose phrases a printout met; Faktura (the
// sample store) translates them.
class CliSuggest : public SampleStoreTest {
 protected:
  // The five phrases of Korekta cover the kinds of match: Razem and Dwie^linie are the same as in
  // Faktura, "Nabywca:" differs by its colon, ILOŚĆ only by case, and Uwagi has no translation
  // anywhere. \x97\x8F are ŚĆ in the store's CP852.
  CliSuggest() {
    write_store("Struktura.ini",
                "[Faktura]\r\nUwagi=?\r\n"
                "[Korekta]\r\nRazem=?\r\nNabywca:=?\r\nILO\x97\x8F=?\r\nDwie^linie=?\r\nUwagi=?\r\n");
  }
  std::string translate(const std::string& text) {
    return tlumacz({"translate", "-l", "angielski", "-d", "Korekta", text}).out;
  }
};

TEST_F(CliSuggest, ListsEachSuggestionWithItsSources) {
  const auto before = snapshot();
  const Outcome run = tlumacz({"suggest", "-l", "angielski"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The columns are document, phrase, translation, kind of match and source documents. The colon
  // of "Nabywca:" is carried over to "Buyer:" and the match still counts as exact. Uwagi gets no
  // row.
  EXPECT_EQ(run.out,
            "Korekta\tRazem\tTotal\texact\tFaktura\n"
            "Korekta\tNabywca:\tBuyer:\texact\tFaktura\n"
            "Korekta\tILOŚĆ\tQuantity\tsimilar\tFaktura\n"
            "Korekta\tDwie^linie\tTwo^lines\texact\tFaktura\n");

  const Outcome listed = tlumacz({"suggest", "--json", "-l", "angielski", "-d", "Korekta"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  const json phrases = json::parse(listed.out);
  ASSERT_EQ(phrases.size(), 4u);
  // Not exact although the similarity is 100: a difference in case alone is enough to keep a
  // suggestion from being applied.
  EXPECT_EQ(phrases[2], json::parse(R"({"phrase": "ILOŚĆ", "document": "Korekta",
      "suggestions": [{"translation": "Quantity", "documents": ["Faktura"], "exact": false,
      "similarity": 100, "source": "Ilość"}]})"));
  EXPECT_EQ(tlumacz({"suggest", "--json", "-l", "angielski", "-d", "Faktura"}).out, "[]\n");
  EXPECT_EQ(snapshot(), before);
}

TEST_F(CliSuggest, ApplyStoresTheExactOnesInOneBatch) {
  const auto before = snapshot();
  const Outcome dry = tlumacz({"suggest", "--apply", "--dry-run", "-l", "angielski"});
  EXPECT_EQ(dry.status, 0) << dry.err;
  // The columns are the action, document, phrase, old translation and new one; the old one is
  // empty since these phrases had none.
  EXPECT_EQ(dry.out,
            "set\tKorekta\tRazem\t\tTotal\n"
            "set\tKorekta\tNabywca:\t\tBuyer:\n"
            "set\tKorekta\tDwie^linie\t\tTwo^lines\n");
  EXPECT_EQ(dry.err,
            "tlumacz: suggest into angielski, dry run (nothing written): 3 set, "
            "1 skipped as not exact\n");
  // The dry run reports the same counts as the real run below but must not write.
  EXPECT_EQ(snapshot(), before);

  const Outcome run = tlumacz({"suggest", "--apply", "-l", "angielski"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "tlumacz: suggest into angielski: 3 set, 1 skipped as not exact\n");
  EXPECT_EQ(translate("Razem"), "Total\n");
  EXPECT_EQ(translate("Dwie\rlinie"), "Two\rlines\n");
  EXPECT_EQ(translate("ILOŚĆ"), "ILOŚĆ\n");  // a similar phrase is left for review
  // The three phrases just applied have translations now, so only the similar one is still
  // offered.
  EXPECT_EQ(tlumacz({"suggest", "-l", "angielski"}).out, "Korekta\tILOŚĆ\tQuantity\tsimilar\tFaktura\n");
}

// Two more documents: Paragon gives "Razem" another translation, Zamowienie
// gives "Nabywca" another; "Kwota netto" of Korekta is like "Kwota brutto".
class CliTranslationMemory : public CliSuggest {
 protected:
  // Runs after the base constructor and replaces its Struktura.ini, so Uwagi is no longer among
  // the phrases of Korekta.
  CliTranslationMemory() {
    write_store("angielski.ini", std::string(kSampleLanguageFile) +
                                     "[Paragon]\r\nRazem=Sum\r\nKwota brutto=Gross amount\r\n"
                                     "[Zamowienie]\r\nRazem=Total\r\nNabywca=Customer\r\n");
    write_store("Struktura.ini",
                "[Korekta]\r\nRazem=?\r\nNabywca:=?\r\nILO\x97\x8F=?\r\nDwie^linie=?\r\n"
                "Kwota netto=?\r\n");
  }
};

TEST_F(CliTranslationMemory, SimilarPhrasesWithTheirPerCentAndSource) {
  const Outcome run = tlumacz({"suggest", "-l", "angielski", "-d", "Korekta"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Korekta\tKwota netto\tGross amount\tsimilar (75% of \"Kwota brutto\")"
                         "\tParagon\n"),
            std::string::npos)
      << run.out;
  const json listed = json::parse(tlumacz({"suggest", "--json", "-l", "angielski"}).out);
  // Kwota netto is recorded last, so it is also the last one listed.
  EXPECT_EQ(listed.back(), json::parse(R"({"phrase": "Kwota netto", "document": "Korekta",
      "suggestions": [{"translation": "Gross amount", "documents": ["Paragon"], "exact": false,
      "similarity": 75, "source": "Kwota brutto"}]})"));
  // One above the 75 of this match, so the limit itself is tested; 101 below is out of range and a
  // usage error.
  EXPECT_EQ(tlumacz({"suggest", "-l", "angielski", "--min-similarity", "76"}).out.find("Kwota netto"),
            std::string::npos);
  EXPECT_EQ(tlumacz({"suggest", "-l", "angielski", "--min-similarity", "101"}).status, 2);
}

TEST_F(CliTranslationMemory, ApplyReportsConflictsAndLeavesThemOut) {
  const Outcome run = tlumacz({"suggest", "--apply", "-l", "angielski"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "tlumacz: suggest: 2 conflicting: Razem (Total \u00D72, Sum), Nabywca: (Buyer:, "
            "Customer:); left out (--take-most-used takes the most used)\n"
            "tlumacz: suggest into angielski: 1 set, 2 skipped as not exact, 2 skipped as "
            "conflicting\n");
  EXPECT_EQ(translate("Razem"), "Razem\n");
  EXPECT_EQ(translate("Dwie\rlinie"), "Two\rlines\n");
  EXPECT_EQ(translate("Kwota netto"), "Kwota netto\n");  // a similar phrase is not applied

  const Outcome most = tlumacz({"suggest", "--apply", "--take-most-used", "-l", "angielski"});
  EXPECT_EQ(most.status, 0) << most.err;
  // Only the two conflicts are set now, since Dwie^linie already has its translation from the
  // first run.
  EXPECT_NE(most.err.find("2 set, 2 skipped as not exact\n"), std::string::npos) << most.err;
  EXPECT_EQ(translate("Razem"), "Total\n");
  // One use each is a tie, and it goes to the translation named first in the conflict message. The
  // key keeps its colon, as the phrase was recorded.
  EXPECT_NE(read_store("angielski.ini").find("Nabywca:=Buyer:"), std::string::npos);
}

TEST_F(CliSuggest, FailedBatchLeavesTheStoreAsItWas) {
  // The store's lock cannot be taken where a directory stands in its place.
  host::testing::make_native_dir(store_file("tlumacz.lock"));
  // Taken after the directory is made, so that the directory itself does not count as a change.
  const auto before = snapshot();
  const Outcome run = tlumacz({"suggest", "--apply", "-l", "angielski"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("tlumacz: no suggestion was applied\n"), std::string::npos) << run.err;
  EXPECT_EQ(snapshot(), before);
}

TEST_F(CliSuggest, StatusCountsThePhrasesWithASuggestion) {
  const json status = json::parse(tlumacz({"status", "--json", "-l", "angielski"}).out);
  ASSERT_EQ(status.size(), 2u);
  // suggested counts the similar ILOŚĆ too, and the phrases with a suggestion still count as
  // missing: a suggestion is not yet a translation.
  EXPECT_EQ(status[1], json::parse(R"({"language": "angielski", "document": "Korekta",
      "translated": 0, "default_only": 0, "missing": 5, "total": 5, "suggested": 4,
      "checks": 0, "to_review": 0})"));
  const std::string table = tlumacz({"status", "-l", "angielski"}).out;
  EXPECT_NE(table.find("Total  Suggested  Checks  To review\n"), std::string::npos) << table;
  EXPECT_NE(table.find("  5  4 (80.0%)       0          0\n"), std::string::npos) << table;
}

TEST_F(CliSuggest, ExportOffersThemAsFuzzyAndImportSkipsThem) {
  const std::string po = core.file("angielski.po");
  ASSERT_EQ(tlumacz({"export", "--suggest", "-l", "angielski", "-o", po}).status, 0);
  // msgfmt judges the file by the rules of gettext itself; its compiled output is thrown away.
  const Outcome check = run_program(MSGFMT, {"--check", "-o", "/dev/null", po});
  EXPECT_EQ(check.status, 0) << check.err;

  // Keeps only the fuzzy entries, so whatever is searched for below is known to be marked as a
  // guess. --no-wrap keeps long strings on one line for the comparisons.
  const Outcome fuzzy = run_program(MSGATTRIB, {"--only-fuzzy", "--no-wrap", po});
  EXPECT_EQ(fuzzy.status, 0) << fuzzy.err;
  const std::string& text = fuzzy.out;
  EXPECT_NE(text.find("#. suggested from: Faktura\n#, fuzzy\nmsgctxt \"Korekta\"\n"
                      "msgid \"Nabywca:\"\nmsgstr \"Buyer:\"\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("#. suggested from a similar phrase in: Faktura\n#, fuzzy\n"
                      "msgctxt \"Korekta\"\nmsgid \"ILOŚĆ\"\nmsgstr \"Quantity\"\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("msgid \"Uwagi\""), std::string::npos) << "nothing to suggest";
  // The quotes matter: the comments name Faktura without them, so this finds only a msgctxt.
  EXPECT_EQ(text.find("\"Faktura\""), std::string::npos) << "translations are not guesses";

  const Outcome skipped = tlumacz({"import", "-l", "angielski", po});
  EXPECT_EQ(skipped.status, 0) << skipped.err;
  // The 4 unchanged are the translations of Faktura, exported and read back as they were; the 4
  // fuzzy ones are the suggestions for Korekta.
  EXPECT_NE(skipped.err.find(": 0 set, 0 changed, 4 unchanged, 4 skipped as fuzzy, "),
            std::string::npos)
      << skipped.err;
  EXPECT_EQ(translate("Razem"), "Razem\n");
  ASSERT_EQ(tlumacz({"import", "--use-fuzzy", "-l", "angielski", po}).status, 0);
  EXPECT_EQ(translate("Razem"), "Total\n");
  // --use-fuzzy takes the similar phrase too, which suggest --apply leaves out.
  EXPECT_EQ(translate("ILOŚĆ"), "Quantity\n");
}

}  // namespace
}  // namespace tlumacz::cli::testing
