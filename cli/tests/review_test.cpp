// The marks "to review": set by suggest --apply and import --use-fuzzy,
// counted by status, exported as fuzzy, dropped when a translation is
// confirmed or changed; kept beside the store, whose INI files stay as the
// host reads them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/tests/command_fixture.hpp"

namespace tlumacz::cli::testing {
namespace {

using json = nlohmann::json;

class CliReview : public SampleStoreTest {
 protected:
  CliReview() { write_store("Struktura.ini", "[Korekta]\r\nRazem=?\r\nNabywca=?\r\n"); }

  int to_review(const std::string& document) {
    for (const json& row : json::parse(tlumacz({"status", "--json", "-l", "angielski"}).out)) {
      if (row["document"] == document) return row["to_review"];
    }
    return -1;
  }
  std::string exported() { return tlumacz({"export", "-l", "angielski", "-d", "Korekta"}).out; }
  std::string write_po(const std::string& name, std::string_view entries) {
    host::testing::write_native(io.file(name), std::string(kPoHeader) + std::string(entries));
    return io.file(name);
  }
  host::testing::TempDir io;
};

TEST_F(CliReview, AppliedSuggestionsAreToReviewBesideTheStore) {
  ASSERT_EQ(tlumacz({"suggest", "--apply", "-l", "angielski"}).status, 0);
  EXPECT_EQ(to_review("Korekta"), 2);
  EXPECT_EQ(to_review("Faktura"), 0);
  EXPECT_TRUE(store_has(".tlumacz/review.ini"));
  EXPECT_EQ(tlumacz({"languages"}).out, "angielski\n");
  EXPECT_EQ(read_store("angielski.ini"),
            std::string(kSampleLanguageFile) + "\r\n[Korekta]\r\nRazem=Total\r\nNabywca=Buyer\r\n");

  const std::string po = exported();
  EXPECT_NE(po.find("#, fuzzy\nmsgctxt \"Korekta\"\nmsgid \"Razem\"\nmsgstr \"Total\"\n"),
            std::string::npos)
      << po;
  // A re-import skips the guesses and leaves them to review.
  const Outcome again = tlumacz({"import", "-l", "angielski", "-"}, po);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(to_review("Korekta"), 2);
}

TEST_F(CliReview, ConfirmedOrChangedIsNoLongerToReview) {
  ASSERT_EQ(tlumacz({"suggest", "--apply", "-l", "angielski"}).status, 0);
  // Confirmed: set by a person, even to the same translation.
  ASSERT_EQ(tlumacz({"set", "-l", "angielski", "-d", "Korekta", "Razem", "Total"}).status, 0);
  EXPECT_EQ(to_review("Korekta"), 1);
  EXPECT_EQ(exported().find("#, fuzzy\nmsgctxt \"Korekta\"\nmsgid \"Razem\""), std::string::npos);
  // Changed by another program (the host's editor writing the file).
  std::string file = read_store("angielski.ini");
  file.replace(file.rfind("Nabywca=Buyer"), 13, "Nabywca=Customer");
  write_store("angielski.ini", file);
  EXPECT_EQ(to_review("Korekta"), 0);
}

TEST_F(CliReview, FuzzyEntriesTakenAreToReviewUntilImportedAsSound) {
  const std::string guessed =
      write_po("guessed.po", "#, fuzzy\nmsgctxt \"Korekta\"\nmsgid \"Razem\"\nmsgstr \"Sum\"\n\n"
                             "msgctxt \"Korekta\"\nmsgid \"Nabywca\"\nmsgstr \"Buyer\"\n");
  ASSERT_EQ(tlumacz({"import", "--use-fuzzy", "-l", "angielski", guessed}).status, 0);
  EXPECT_EQ(to_review("Korekta"), 1);
  const std::string sound =
      write_po("sound.po", "msgctxt \"Korekta\"\nmsgid \"Razem\"\nmsgstr \"Sum\"\n");
  const Outcome run = tlumacz({"import", "-l", "angielski", sound});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("1 unchanged"), std::string::npos) << run.err;
  EXPECT_EQ(to_review("Korekta"), 0);
}

}  // namespace
}  // namespace tlumacz::cli::testing
