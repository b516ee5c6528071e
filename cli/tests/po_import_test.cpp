// Import as translators' files come: guesses of msgmerge, files made for
// another language, the summary of what was done, and a dry run first.
#include <gtest/gtest.h>

#include "cli/tests/command_fixture.hpp"

namespace tlumacz::cli::testing {
namespace {

// Against the sample store (Faktura: Razem=Total, Nabywca=Buyer,
// Ilość=Quantity, Dwie^linie=Two^lines): one entry of each kind.
constexpr std::string_view kEntries =
    "msgctxt \"Faktura\"\nmsgid \"Razem\"\nmsgstr \"Grand total\"\n\n"      // changed
    "msgctxt \"Faktura\"\nmsgid \"Nabywca\"\nmsgstr \"Buyer\"\n\n"          // unchanged
    "msgctxt \"Faktura\"\nmsgid \"Sprzedawca\"\nmsgstr \"Vendor\"\n\n"      // set
    "#, fuzzy\nmsgctxt \"Faktura\"\nmsgid \"Uwagi\"\nmsgstr \"Notes?\"\n\n"  // a guess
    "#, fuzzy\nmsgctxt \"Paragon\"\nmsgid \"Suma\"\nmsgstr \"Sum\"\n\n"     // a guess
    "msgctxt \"Faktura\"\nmsgid \"Ilość\"\nmsgstr \" \"\n\n"                // blanks: none
    "msgctxt \"Faktura\"\nmsgid \"Netto\"\nmsgstr \"\"\n\n"                // untranslated
    "#~ msgctxt \"Faktura\"\n#~ msgid \"Stare\"\n#~ msgstr \"Old\"\n";         // obsolete

// Imports small PO files into the sample store and compares the summary on standard error word for
// word, then looks at the effect through translate, the raw store file or a snapshot. The
// constructor writes kinds.po for several tests to share; a test that needs other entries writes
// its own file. These files go to io, apart from the store, so that comparing snapshots of the
// store shows only what the command did.
class CliImport : public SampleStoreTest {
 protected:
  CliImport() { write_po("kinds.po", std::string(kPoHeader) + std::string(kEntries)); }

  // Gives back the full path, so that a test can hand it straight to the import command.
  std::string write_po(const std::string& name, std::string_view content) {
    host::testing::write_native(io.file(name), content);
    return io.file(name);
  }
  // Returns standard output alone. A phrase without a translation comes back as itself, so a test
  // can tell "not imported" from "imported" by the text.
  std::string translate(const std::string& document, const std::string& text) {
    return tlumacz({"translate", "-l", "angielski", "-d", document, text}).out;
  }

  host::testing::TempDir io;  // files outside the store
};

TEST_F(CliImport, SkipsGuessesAndSaysWhatItDid) {
  const Outcome run = tlumacz({"import", "-l", "angielski", io.file("kinds.po")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  // The counts add up to the eight entries of kEntries: Sprzedawca set, Razem changed, Nabywca
  // unchanged, Uwagi and Suma fuzzy, Ilość (blanks) and Netto (empty) untranslated, Stare
  // obsolete.
  EXPECT_EQ(run.err,
            "tlumacz: import into angielski: 1 set, 1 changed, 1 unchanged, 2 skipped as fuzzy, "
            "2 skipped as untranslated, 1 skipped as obsolete\n");
  EXPECT_EQ(translate("Faktura", "Razem"), "Grand total\n");
  EXPECT_EQ(translate("Faktura", "Sprzedawca"), "Vendor\n");
  EXPECT_EQ(translate("Faktura", "Ilość"), "Quantity\n");  // a blank msgstr changes nothing
  EXPECT_EQ(read_store("angielski.ini").find("Notes"), std::string::npos);
  // The only entry for Paragon was a guess, so not even a section for that document may appear.
  EXPECT_EQ(read_store("angielski.ini").find("Paragon"), std::string::npos);
}

TEST_F(CliImport, UseFuzzyTakesTheGuesses) {
  const Outcome run = tlumacz({"import", "--use-fuzzy", "-l", "angielski", io.file("kinds.po")});
  EXPECT_EQ(run.status, 0) << run.err;
  // The two guesses move from "skipped as fuzzy" to "set", which makes 1 + 2 = 3. The warning
  // about the extra "?" does not hold the entry back: the status stays 0 and the text is stored.
  EXPECT_EQ(run.err,
            "tlumacz: import: warning: Faktura: \"Uwagi\" -> \"Notes?\": Extra '?' at the end\n"
            "tlumacz: import into angielski: 3 set, 1 changed, 1 unchanged, 0 skipped as fuzzy, "
            "2 skipped as untranslated, 1 skipped as obsolete\n");
  EXPECT_EQ(translate("Faktura", "Uwagi"), "Notes?\n");
  EXPECT_EQ(translate("Paragon", "Suma"), "Sum\n");
}

TEST_F(CliImport, DryRunPrintsTheChangesAndWritesNothing) {
  // The added entry spells its document with blanks around it and its phrase with \r, the PO form
  // of "^". The report must show both as the store has them, Faktura and Dwie^linie.
  write_po("dry.po", std::string(kPoHeader) + std::string(kEntries) +
                         "\nmsgctxt \" Faktura \"\nmsgid \"Dwie\\rlinie\"\nmsgstr \"Two\\tlines\"\n");
  const auto before = snapshot();
  const Outcome run = tlumacz({"import", "--dry-run", "-l", "angielski", io.file("dry.po")});
  EXPECT_EQ(run.status, 0) << run.err;
  // Each change is one line of tab-separated fields: kind, document, phrase, old text, new text.
  // The old text is empty for a phrase that is set, and a tab inside a text is written as \t so
  // that the columns hold. Unchanged and skipped entries get no line.
  EXPECT_EQ(run.out,
            "changed\tFaktura\tRazem\tTotal\tGrand total\n"
            "set\tFaktura\tSprzedawca\t\tVendor\n"
            "changed\tFaktura\tDwie^linie\tTwo^lines\tTwo\\tlines\n");
  // Two are changed here, Razem and the added Dwie^linie. The warning comes because the phrase has
  // one "^" and "Two\tlines" has none; a dry run gives such warnings too.
  EXPECT_EQ(run.err,
            "tlumacz: import: warning: Faktura: \"Dwie^linie\" -> \"Two\\tlines\": Different "
            "number of carriage returns (^)\n"
            "tlumacz: import into angielski, dry run (nothing written): 1 set, 2 changed, 1 "
            "unchanged, 2 skipped as fuzzy, 2 skipped as untranslated, 1 skipped as obsolete\n");
  EXPECT_EQ(snapshot(), before);
}

// The same phrase twice (through two spellings of its document): the later
// entry wins, and each is counted against what the one before left.
TEST_F(CliImport, LaterEntryForThePhraseWins) {
  // With no header the file names no language, and it is imported without --force.
  write_po("twice.po",
           "msgctxt \"Faktura\"\nmsgid \"Razem\"\nmsgstr \"Sum total\"\n\n"
           "msgctxt \"Faktura \"\nmsgid \"Razem\"\nmsgstr \"Sum total\"\n\n"
           "msgctxt \" Faktura\"\nmsgid \"Razem\"\nmsgstr \"Grand total\"\n");
  const Outcome run = tlumacz({"import", "-l", "angielski", io.file("twice.po")});
  EXPECT_EQ(run.status, 0) << run.err;
  // Traced from the stored "Total": "Sum total" changes it, the second "Sum total" finds it
  // already there and is unchanged, and "Grand total" changes it again. Hence 2 changed and 1
  // unchanged for one phrase.
  EXPECT_EQ(run.err,
            "tlumacz: import into angielski: 0 set, 2 changed, 1 unchanged, 0 skipped as fuzzy, 0 "
            "skipped as untranslated\n");
  EXPECT_EQ(translate("Faktura", "Razem"), "Grand total\n");
}

// A translator merges the file of an earlier export into a new one, as
// msgmerge does: a phrase that changed gets the old translation as a guess,
// which must not reach a printout.
TEST_F(CliImport, GuessesOfMsgmergeAreNotPrinted) {
  const std::string old_po = io.file("old.po"), new_po = io.file("new.po"), merged = io.file("merged.po");
  ASSERT_EQ(tlumacz({"export", "-l", "angielski", "-o", old_po}).status, 0);
  // The invoice now prints "Nabywcy" where it printed "Nabywca".
  ASSERT_EQ(tlumacz({"unset", "-l", "angielski", "-d", "Faktura", "Nabywca"}).status, 0);
  // --record puts the untranslated phrase into the store, which is how the next export comes to
  // have an entry for it.
  ASSERT_EQ(tlumacz({"translate", "--record", "-l", "angielski", "-d", "Faktura", "Nabywcy"}).status, 0);
  ASSERT_EQ(tlumacz({"export", "-l", "angielski", "-o", new_po}).status, 0);
  // msgmerge takes the old translations first and the new template second; swapped, the guess
  // would not be made for "Nabywcy".
  const Outcome merge = run_program(MSGMERGE, {"--quiet", "-o", merged, old_po, new_po});
  ASSERT_EQ(merge.status, 0) << merge.err;
  // Makes sure that msgmerge did make the guess. Without one, the checks after the import would
  // prove nothing.
  ASSERT_NE(host::testing::read_native(merged).find("#, fuzzy\nmsgctxt \"Faktura\"\nmsgid \"Nabywcy\"\n"
                                                    "msgstr \"Buyer\"\n"),
            std::string::npos)
      << host::testing::read_native(merged);

  const Outcome run = tlumacz({"import", "-l", "angielski", merged});
  EXPECT_EQ(run.status, 0) << run.err;
  // The blank before the 1 keeps a count such as 11 from matching.
  EXPECT_NE(run.err.find(" 1 skipped as fuzzy"), std::string::npos) << run.err;
  // The phrase comes back as itself; "Buyer" here would mean that the guess had been stored.
  EXPECT_EQ(translate("Faktura", "Nabywcy"), "Nabywcy\n");
}

TEST_F(CliImport, FileForAnotherLanguageOnlyWithForce) {
  // Store files are in CP852, where \xa9 is "ę", so the key reads "Język".
  write_store("niemiecki.ini", "[Ustawienia]\r\nJ\xa9zyk=niemiecki\r\n");
  // Taken after the new language file is written, so that any difference later is the work of the
  // refused import.
  const auto before = snapshot();
  const Outcome refused = tlumacz({"import", "-l", "niemiecki", io.file("kinds.po")});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "tlumacz: " + io.file("kinds.po") +
                             ": the file is for the language \"angielski\" (X-Tlumacz-Language), "
                             "not \"niemiecki\"; import it with --language angielski, or give "
                             "--force to import it anyway\n");
  EXPECT_EQ(snapshot(), before);

  const Outcome forced = tlumacz({"import", "--force", "-l", "niemiecki", io.file("kinds.po")});
  EXPECT_EQ(forced.status, 0) << forced.err;
  // A forced import goes into the language given with -l, not into the one that the file names.
  EXPECT_EQ(tlumacz({"translate", "-l", "niemiecki", "-d", "Faktura", "Razem"}).out, "Grand total\n");
}

TEST_F(CliImport, LanguageOfTheHeaderAsTheStoreNamesIt) {
  // The file name is UTF-8 while the content is CP852, where \x88 is "ł". The last case below
  // needs the two to be matched as one name.
  write_store("włoski.ini", "[Ustawienia]\r\nJ\xa9zyk=w\x88oski\r\n");
  struct Case {
    std::string header_language, language;
  } cases[] = {
      {"angielski", "angielski"},
      {" Angielski", "angielski "},  // the same language file
      {"", "angielski"},             // no language named
      {"Włoski", "włoski"},
  };
  // Letter case and blanks at the ends make no difference between the header's language and the
  // one given, and an empty header value matches too. A mismatch would show as status 1, as in the
  // test above.
  for (const Case& c : cases) {
    const std::string po = write_po(
        "header.po", "msgid \"\"\nmsgstr \"\"\n\"X-Tlumacz-Language: " + c.header_language +
                         "\\n\"\n\nmsgctxt \"Faktura\"\nmsgid \"Razem\"\nmsgstr \"Sum\"\n");
    const Outcome run = tlumacz({"import", "-l", c.language, po});
    EXPECT_EQ(run.status, 0) << c.header_language << ": " << run.err;
  }
}

}  // namespace
}  // namespace tlumacz::cli::testing
