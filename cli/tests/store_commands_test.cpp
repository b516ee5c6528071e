// The store commands end to end: languages, phrases, set, unset, status, and
// where the command finds the store.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>

#include "cli/tests/command_fixture.hpp"

namespace tlumacz::cli::testing {
namespace {

using nlohmann::json;
using CliLanguages = SampleStoreTest;

// Runs the command against a temporary sample store and compares exit status, exact output and the
// bytes of the store's files. Most suites are only other names for the same fixture, which is
// built anew for each test, so order matters within a test but not between tests. The listing, the
// counts and the translate command are held to one rule: the language's own file comes first, then
// the default translations under Bazowe, then the phrase itself. Where a command must not write, a
// snapshot of the store taken before is compared with one taken after.
TEST_F(CliLanguages, AddsListsAndDeletes) {
  EXPECT_EQ(tlumacz({"languages"}).out, "angielski\n");
  EXPECT_EQ(tlumacz({"languages", "add", "francuski"}).status, 0);
  // A new language file holds nothing but its name, in the store's CP852 bytes: \xa9 is the ę of
  // Język.
  EXPECT_EQ(read_store("francuski.ini"), "[Ustawienia]\r\nJ\xa9zyk=francuski\r\n");
  EXPECT_EQ(tlumacz({"languages", "add", "włoski"}).status, 0);
  EXPECT_TRUE(store_has("włoski.ini"));  // CP852 in the store, UTF-8 on disk

  EXPECT_EQ(tlumacz({"languages", "list"}).out, "angielski\nfrancuski\nwłoski\n");
  EXPECT_EQ(json::parse(tlumacz({"languages", "--json"}).out),
            json({"angielski", "francuski", "włoski"}));

  // --yes stands for the confirmation, which nobody is there to give.
  const Outcome deleted = tlumacz({"languages", "delete", "--yes", "francuski"});
  EXPECT_EQ(deleted.status, 0);
  // The count is 0 because the Język line is a setting and not a translation.
  EXPECT_EQ(deleted.err, "tlumacz: deleted the language francuski: 0 translations\n");
  EXPECT_FALSE(store_has("francuski.ini"));
  // The whole text is compared, so the indentation and the final newline are part of what is
  // promised to scripts.
  EXPECT_EQ(tlumacz({"languages", "list", "--json"}).out, "[\n  \"angielski\",\n  \"włoski\"\n]\n");
}

// Struktura.ini is the store's file of recorded phrases, so a language of that name would claim
// the same file. The message has the name with a capital although it was typed without one, and
// the status is 1, not the 2 of a usage error.
TEST_F(CliLanguages, RefusedNameIsTheLibrarysFailure) {
  const Outcome run = tlumacz({"languages", "add", "struktura"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tlumacz: Nie można dodać języka o nazwie \"Struktura\".\n");
}

using CliPhrases = SampleStoreTest;

TEST_F(CliPhrases, ListsRowsAsTheEditorShowsThem) {
  const Outcome run = tlumacz({"phrases", "-l", "angielski", "-d", "Faktura"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The columns are phrase, translation and default. Phrases of the language file come first, then
  // the one known only from the defaults, then the one only recorded. "Razem" is in both the
  // language file and the defaults but gets a single row.
  EXPECT_EQ(run.out,
            "Razem\tTotal\tSum\n"
            "Nabywca\tBuyer\t\n"
            "Ilość\tQuantity\t\n"
            "Dwie^linie\tTwo^lines\t\n"
            "Sprzedawca\t\tSeller\n"
            "Uwagi\t\t?\n");
  const json rows = json::parse(tlumacz({"phrases", "--json", "-l", "angielski", "-d", "Faktura"}).out);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0], json({{"phrase", "Razem"},
                           {"translation", "Total"},
                           {"default", "Sum"},
                           {"structure_only", false}}));
  // "?" in the default column here means that no default is known; structure_only is what tells
  // this from a default that really is "?".
  EXPECT_EQ(rows[5], json({{"phrase", "Uwagi"},
                           {"translation", ""},
                           {"default", "?"},
                           {"structure_only", true}}));
}

// A default translation that is itself "?" is printed as "?"; a phrase known
// only from the structure file is printed as it stands.
TEST_F(CliPhrases, DefaultQuestionMarkIsToldFromARecordedPhrase) {
  // Pytanie gets a real default of "?", and the next line records the same phrase as well, with
  // blanks around its key. It must still come out as one phrase, "Pytanie", that is not
  // structure_only.
  write_store("Bazowe/angielski.ini", "[Faktura]\r\nSprzedawca=Seller\r\nRazem=Sum\r\nPytanie=?\r\n");
  write_store("Struktura.ini", "[Faktura]\r\nUwagi=?\r\n Pytanie =?\r\n");
  const json rows = json::parse(tlumacz({"phrases", "--json", "-l", "angielski", "-d", "Faktura"}).out);
  std::map<std::string, bool> structure_only;
  for (const json& row : rows) structure_only[row["phrase"]] = row["structure_only"];
  EXPECT_EQ(structure_only, (std::map<std::string, bool>{{"Razem", false},
                                                         {"Nabywca", false},
                                                         {"Ilość", false},
                                                         {"Dwie^linie", false},
                                                         {"Sprzedawca", false},
                                                         {"Pytanie", false},
                                                         {"Uwagi", true}}));
  // Pytanie prints its default, a question mark. For Uwagi the "?" only marks a recorded phrase,
  // so the phrase itself is printed.
  EXPECT_EQ(tlumacz({"translate", "-l", "angielski", "-d", "Faktura", "Pytanie", "Uwagi"}).out,
            "?\nUwagi\n");
  // status counts them as a printout finds them: a default translation, and none.
  const json status = json::parse(tlumacz({"status", "--json", "-l", "angielski"}).out);
  // Sprzedawca and Pytanie. Razem has a default too, but its own translation comes first, so it
  // counts as translated.
  EXPECT_EQ(status[0]["default_only"], 2);
  // Uwagi, the only phrase with neither a translation nor a default.
  EXPECT_EQ(status[0]["missing"], 1);
}

TEST_F(CliPhrases, ListedLanguageWithoutFileGetsOneAsInTheEditor) {
  // Takes away four translations. Nabywca, Ilość and Dwie^linie disappear from the list, while
  // Razem stays through its default, so three of the six rows are left.
  std::filesystem::remove(store_file("angielski.ini"));
  const Outcome run = tlumacz({"phrases", "-l", "angielski", "-d", "Faktura"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Sprzedawca\t\tSeller\nRazem\t\tSum\nUwagi\t\t?\n");
  // Listing phrases writes here: the file is made again with its name line only. The next test
  // holds the other side, that a name not in the store must not get a file this way.
  EXPECT_EQ(read_store("angielski.ini"), "[Ustawienia]\r\nJ\xa9zyk=angielski\r\n");
}

TEST_F(CliPhrases, LanguageThatIsNotListedIsRefused) {
  const auto before = snapshot();
  const Outcome run = tlumacz({"phrases", "-l", "angelski", "-d", "Faktura"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tlumacz: language \"angelski\" is not in the store; its languages are angielski; "
                     "did you mean angielski?\n");
  // The misspelled name must leave no trace, or it would turn up as a language from then on.
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(tlumacz({"languages"}).out, "angielski\n");
}

using CliSet = SampleStoreTest;

TEST_F(CliSet, SetAndUnsetChangeWhatTheHostPrints) {
  auto translate = [&](const std::string& text) {
    return tlumacz({"translate", "-l", "angielski", "-d", "Faktura", text}).out;
  };
  EXPECT_EQ(tlumacz({"set", "-l", "angielski", "-d", "Faktura", "Netto", "Net"}).status, 0);
  // The blanks around the document name are dropped; otherwise the look-up under "Faktura" below
  // would not find "Grand total".
  EXPECT_EQ(tlumacz({"set", "-l", "angielski", "-d", " Faktura ", "Razem", "Grand total"}).status, 0);
  // "Netto" was stored without a colon. The look-up takes the colon off the label and puts it back
  // after the translation.
  EXPECT_EQ(translate("Netto:"), "Net:\n");
  EXPECT_EQ(translate("Razem"), "Grand total\n");

  EXPECT_EQ(tlumacz({"unset", "-l", "angielski", "-d", "Faktura", "Razem"}).status, 0);
  EXPECT_EQ(translate("Razem"), "Sum\n");  // back to the default translation
}

// A save that fails shows its failure and nothing that reads as success.
TEST_F(CliSet, FailedSaveDoesNotTellTheKeyAsSet) {
  host::testing::make_native_dir(store_file("tlumacz.lock"));  // no lock to be had
  for (const char* command : {"set", "unset"}) {
    std::vector<std::string> args = {command, "-l", "angielski", "-d", "Faktura", "Razem"};
    // set takes a phrase and its translation, unset takes phrases alone. The string_view makes
    // this compare the text and not two pointers.
    if (std::string_view(command) == "set") args.push_back("Grand total");
    const Outcome outcome = tlumacz(args);
    EXPECT_EQ(outcome.status, 1) << command;
    EXPECT_NE(outcome.err.find("tlumacz.lock"), std::string::npos) << command << ": " << outcome.err;
    // Both commands report success with "set: key" or "unset: key", so that wording must not
    // appear beside the failure.
    EXPECT_EQ(outcome.err.find(std::string(command) + ": key"), std::string::npos) << command << ": " << outcome.err;
  }
}

// A label is stored under the key that a printout looks up: without its
// trailing colons and spaces, which the printout puts back.
TEST_F(CliSet, LabelIsStoredAsThePrintoutLooksItUp) {
  // phrase is what the user types, key is what must end up in the file, and err is the whole of
  // standard error.
  struct Case {
    std::string phrase, key, err;
  } cases[] = {
      {"Do zapłaty:", "Do zapłaty",
       "tlumacz: set: key \"Do zapłaty\" in Faktura (angielski), as a printout looks the label up: "
       "without its trailing \":\"\n"},
      {"Termin : ", "Termin",
       "tlumacz: set: key \"Termin\" in Faktura (angielski), as a printout looks the label up: "
       "without its trailing \" : \"\n"},
      {"Netto", "Netto", "tlumacz: set: key \"Netto\" in Faktura (angielski)\n"},
      // Not a label: what is stored is what the printout shows, and set warns
      // of its faults, as import does.
      {"Uwaga:\t", "Uwaga:\t",
       "tlumacz: set: warning: Faktura: \"Uwaga:\\t\" -> \"X\": Missing ':' at the end\n"
       "tlumacz: set: warning: Faktura: \"Uwaga:\\t\" -> \"X\": Different number of blanks at the end\n"
       "tlumacz: set: key \"Uwaga:\t\" in Faktura (angielski)\n"},
  };
  // Each case sets, looks up and unsets its phrase, so the next one starts from the sample store
  // again.
  for (const Case& c : cases) {
    const Outcome set = tlumacz({"set", "-l", "angielski", "-d", "Faktura", c.phrase, "X"});
    EXPECT_EQ(set.status, 0) << c.phrase;
    EXPECT_EQ(set.err, c.err) << c.phrase;
    // What follows the key in the phrase has to reappear after the translation. For "Termin : "
    // the key is "Termin", the rest is " : " and the output is "X : ". For "Uwaga:\t" the key is
    // the whole phrase, so plain "X" is printed.
    EXPECT_EQ(tlumacz({"translate", "-l", "angielski", "-d", "Faktura", c.phrase}).out,
              "X" + c.phrase.substr(c.key.size()) + "\n")
        << c.phrase;
    // unset gets the key with ": " added and has to cut it back to the same key. With "Uwaga:\t"
    // the cutting stops at the tab, so the colon before it survives.
    const Outcome unset = tlumacz({"unset", "-l", "angielski", "-d", "Faktura", c.key + ": "});
    EXPECT_EQ(unset.status, 0) << c.phrase;
    // Found at position 0, so the message has to begin with this text.
    EXPECT_EQ(unset.err.find("tlumacz: unset: key \"" + c.key + "\" in Faktura (angielski), as"), 0u)
        << unset.err;
  }
  // Byte for byte the sample again: unset left no empty value or stray line behind.
  EXPECT_EQ(read_store("angielski.ini"), kSampleLanguageFile);
}

// The two line breaks are stored differently: a carriage return becomes "^", while a line feed
// becomes a backslash and an "n" inside a quoted key. Both keep the entry on one line of the INI
// file.
TEST_F(CliSet, CarriageReturnsAreStoredAsCarets) {
  ASSERT_EQ(tlumacz({"set", "-l", "angielski", "-d", "Faktura", "Dwa\rwiersze\nx", "Two\rrows"}).status,
            0);
  EXPECT_NE(read_store("angielski.ini").find("\"Dwa^wiersze\\nx\"=Two^rows\r\n"), std::string::npos);
  // The look-up is given the raw characters and still finds the stored form, and the caret in the
  // translation is printed as a carriage return again.
  EXPECT_EQ(tlumacz({"translate", "-l", "angielski", "-d", "Faktura", "Dwa\rwiersze\nx"}).out,
            "Two\rrows\n");
  const std::string rows = tlumacz({"phrases", "-l", "angielski", "-d", "Faktura"}).out;
  // The listing keeps the stored form, so a phrase with line breaks still takes one row. The
  // leading "\n" ties the match to the start of a row.
  EXPECT_NE(rows.find("\nDwa^wiersze\\nx\tTwo^rows\t\n"), std::string::npos) << rows;
}

class CliStatus : public SampleStoreTest {
 protected:
  // Adds a second language with two documents and no default translations.
  CliStatus() {
    write_store("niemiecki.ini",
                "[Ustawienia]\r\nJ\xa9zyk=niemiecki\r\n\r\n[Faktura]\r\nRazem=Summe\r\n\r\n"
                "[Paragon]\r\nSuma=Summe\r\n");
  }
};

TEST_F(CliStatus, AlignedTableOfCoverage) {
  const Outcome run = tlumacz({"status"});
  EXPECT_EQ(run.status, 0) << run.err;
  // Recorded phrases count for each language: niemiecki translates only Razem in Faktura, but
  // Uwagi from Struktura.ini makes the total 2, hence 50.0%. For angielski the six phrases split
  // into 4, 1 and 1.
  EXPECT_EQ(run.out,
            "Language   Document  Translated  Default only    Missing  Total  Suggested  Checks  "
            "To review\n"
            "angielski  Faktura    4 (66.7%)     1 (16.7%)  1 (16.7%)      6   0 (0.0%)       0  "
            "        0\n"
            "niemiecki  Faktura    1 (50.0%)      0 (0.0%)  1 (50.0%)      2   0 (0.0%)       0  "
            "        0\n"
            "niemiecki  Paragon   1 (100.0%)      0 (0.0%)   0 (0.0%)      1   0 (0.0%)       0  "
            "        0\n");
}

// Documents in alphabetical order whatever the file's order; one without
// phrases shows no per cents; --document shows one.
TEST_F(CliStatus, SortedEmptyAndOneDocument) {
  // Faktura is missing from this file but must still get a row, because Struktura.ini records
  // Uwagi for it. Zwrot is a section without phrases, so its total is 0 and there is nothing to
  // divide by.
  write_store("niemiecki.ini",
              "[Ustawienia]\r\nJ\xa9zyk=niemiecki\r\n\r\n[Zwrot]\r\n\r\n[Paragon]\r\nSuma=Summe\r\n");
  EXPECT_EQ(tlumacz({"status", "-l", "niemiecki"}).out,
            "Language   Document  Translated  Default only     Missing  Total  Suggested  Checks  To review\n"
            "niemiecki  Faktura     0 (0.0%)      0 (0.0%)  1 (100.0%)      1   0 (0.0%)       0          0\n"
            "niemiecki  Paragon   1 (100.0%)      0 (0.0%)    0 (0.0%)      1   0 (0.0%)       0          0\n"
            "niemiecki  Zwrot          0 (-)         0 (-)       0 (-)      0      0 (-)       0          0\n");
  const json one = json::parse(tlumacz({"status", "--json", "-d", "Paragon", "-l", "niemiecki"}).out);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0]["document"], "Paragon");
}

// A translation of blanks only is none for a printout: the default
// translation is printed, or the phrase itself.
TEST_F(CliStatus, BlankTranslationCountsAsNone) {
  // The quotes keep the blanks as values; Netto holds a tab, so more than the space counts as
  // blank.
  write_store("niemiecki.ini",
              "[Ustawienia]\r\nJ\xa9zyk=niemiecki\r\n\r\n[Faktura]\r\nRazem=\" \"\r\nNetto=\"\t\"\r\n"
              "Brutto=Brutto\r\n");
  write_store("Bazowe/niemiecki.ini", "[Faktura]\r\nRazem=Summe\r\n");
  EXPECT_EQ(tlumacz({"translate", "-l", "niemiecki", "-d", "Faktura", "Razem", "Netto"}).out,
            "Summe\nNetto\n");
  const json status = json::parse(tlumacz({"status", "--json", "-l", "niemiecki"}).out);
  // The four phrases are Razem, Netto, Brutto and the recorded Uwagi. Razem falls back to its
  // default, Netto and Uwagi have nothing, and Brutto counts as translated although it equals its
  // phrase.
  EXPECT_EQ(status, json::parse(R"([{"language": "niemiecki", "document": "Faktura",
      "translated": 1, "default_only": 1, "missing": 2, "total": 4, "suggested": 0,
      "checks": 1, "to_review": 0}])"));  // "Brutto" is left as the phrase
}

TEST_F(CliStatus, JsonCountsForOneLanguage) {
  const auto before = snapshot();
  const Outcome run = tlumacz({"status", "--json", "-l", "angielski"});
  EXPECT_EQ(json::parse(run.out), json::parse(R"([{"language": "angielski", "document": "Faktura",
      "translated": 4, "default_only": 1, "missing": 1, "total": 6, "suggested": 0,
      "checks": 0, "to_review": 0}])"));
  // Counting only reads; status must leave the store as it found it.
  EXPECT_EQ(snapshot(), before);
}

// A line that the store's INI files cannot hold is skipped, and a save would
// drop it: status names it on standard error, each file once.
TEST_F(CliStatus, NamesTheFirstBadLineOfEachStoreFile) {
  write_store("niemiecki.ini", "[Faktura]\r\nRazem=Summe\r\nkein Gleichheitszeichen\r\nx\r\n");
  // Here the first line is bad because it stands before any section.
  write_store("Struktura.ini", "Uwagi=?\r\n[Faktura]\r\nUwagi=?\r\n");
  const Outcome run = tlumacz({"status"});
  // Bad lines are a warning only: the table is still printed and the status stays 0.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("niemiecki  Faktura"), std::string::npos) << run.out;
  const auto lines_naming = [&](std::string_view file) {
    std::size_t count = 0;
    for (std::size_t at = run.err.find(file); at != std::string::npos; at = run.err.find(file, at + 1)) ++count;
    return count;
  };
  EXPECT_NE(run.err.find("line 3 of "), std::string::npos) << run.err;
  // Exactly one mention, although this file has two bad lines.
  EXPECT_EQ(lines_naming("niemiecki.ini cannot be read"), 1u) << run.err;
  // The path as the machine names it, to paste into a shell.
  EXPECT_NE(run.err.find(store_file("niemiecki.ini") + " cannot be read"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("line 1 of "), std::string::npos) << run.err;
  // The recorded phrases serve both languages, yet their file is reported once and not once per
  // language.
  EXPECT_EQ(lines_naming("Struktura.ini cannot be read"), 1u) << run.err;
  EXPECT_EQ(lines_naming("angielski.ini"), 0u) << run.err;
}

// Where the store is: --dir, else TLUMACZ_DIR, else the per-user data directory.
TEST(CliCoreDirectory, OptionThenEnvironmentThenUserDataDirectory) {
  host::testing::TempDir dir;
  // "xdg" and "new/core" are left out on purpose, since their cases expect the command to make the
  // directory itself.
  for (const char* sub : {"option", "environment", "home"}) host::testing::make_native_dir(dir.file(sub));
  // args are the options put before the command, env is its environment, and store is the expected
  // directory relative to dir.
  struct Case {
    std::vector<std::string> args;
    Environment env;
    std::string store;
  } cases[] = {
      {{"--dir", dir.file("option")}, {{"TLUMACZ_DIR", dir.file("environment")}}, "option"},
      {{}, {{"TLUMACZ_DIR", dir.file("environment")}, {"HOME", dir.file("home")}}, "environment"},
      {{}, {{"XDG_DATA_HOME", dir.file("xdg")}, {"HOME", dir.file("home")}}, "xdg/tlumacz"},
      {{}, {{"HOME", dir.file("home")}}, "home/.local/share/tlumacz"},
      // Made when missing, as the per-user one is.
      {{}, {{"TLUMACZ_DIR", dir.file("new/core")}, {"HOME", dir.file("home")}}, "new/core"},
  };
  // Adding a language writes a file, and where that file appears shows which directory was taken.
  // Each case expects a different directory, so a file left by an earlier case cannot pass for a
  // later one.
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"languages", "add", "czeski"});
    const Outcome run = run_command(args, "", c.env);
    EXPECT_EQ(run.status, 0) << c.store << ": " << run.err;
    // A directory named by --dir or TLUMACZ_DIR is used as it is, while "tlumacz" is added under a
    // data directory. In each case the language files sit one level lower, in Tlumaczenie.
    EXPECT_TRUE(host::testing::native_exists(dir.file(c.store + "/Tlumaczenie/czeski.ini")))
        << c.store;
  }
}

using CliUtf8Store = SampleStoreTest;

TEST_F(CliUtf8Store, TakesEveryCharacter) {
  write_store("angielski.ini", "[Faktura]\r\nIlość=Quantity\r\n");
  const std::vector<std::string> utf8{"--charset", "utf-8"};
  auto with_utf8 = [&](std::vector<std::string> args) {
    // The option belongs before the command name, so it goes to the front of the arguments.
    args.insert(args.begin(), utf8.begin(), utf8.end());
    return tlumacz(args);
  };
  EXPECT_EQ(with_utf8({"translate", "-l", "angielski", "-d", "Faktura", "Ilość"}).out, "Quantity\n");
  // CP852 has no euro sign, so this pair can be stored only because of the charset option.
  EXPECT_EQ(with_utf8({"set", "-l", "angielski", "-d", "Faktura", "Cena €", "Price €"}).status, 0);
  // The existing line keeps its bytes and the new one is added in UTF-8 as well.
  EXPECT_EQ(read_store("angielski.ini"), "[Faktura]\r\nIlość=Quantity\r\nCena €=Price €\r\n");
}

TEST(CliCommandLine, HelpForEveryCommandAndVersion) {
  // The list is kept by hand, so a command is tested here only once its name is added.
  for (const char* command : {"print", "translate", "languages", "phrases", "set", "unset",
                              "status", "export", "import"}) {
    const Outcome run = run_command({command, "--help"});
    EXPECT_EQ(run.status, 0) << command;
    EXPECT_NE(run.out.find(std::string("Usage: tlumacz ") + command), std::string::npos) << command;
  }
  EXPECT_NE(run_command({"--help"}).out.find("Exit status"), std::string::npos);
  // Adjacent literals are joined, so TLUMACZ_VERSION has to be a string literal.
  EXPECT_EQ(run_command({"--version"}).out, "tlumacz " TLUMACZ_VERSION "\n");
}

using CliForget = SampleStoreTest;

// A printout under a misspelled document recorded it; forget undoes that.
TEST_F(CliForget, RemovesRecordedPhrasesAndThenTheDocument) {
  // Printing records the phrases it meets, so this alone creates the document "faktura", which
  // stays apart from "Faktura" because names differ by case.
  ASSERT_EQ(tlumacz({"print", "-l", "angielski", "-d", "faktura"}, "Netto\nBrutto:\n").status, 0);
  // Status gives a row per language and document. With angielski as the only language, each name
  // comes once.
  const auto documents = [&] {
    std::vector<std::string> names;
    for (const json& row : json::parse(tlumacz({"status", "--json"}).out)) names.push_back(row["document"]);
    return names;
  };
  ASSERT_EQ(documents(), (std::vector<std::string>{"faktura", "Faktura"}));

  const Outcome one = tlumacz({"forget", "-d", "faktura", "Brutto:"});
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.err, "tlumacz: forget: removed from the recorded phrases of faktura: 1\n");
  EXPECT_EQ(tlumacz({"phrases", "-l", "angielski", "-d", "faktura"}).out, "Netto\t\t?\n");

  const auto before = snapshot();
  // Netto is recorded but Brutto no longer is. One unknown phrase must stop the whole call, so
  // Netto has to stay, as the snapshot confirms.
  const Outcome missing = tlumacz({"forget", "-d", "faktura", "Netto", "Brutto"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("no recorded phrase \"Brutto\"; nothing was forgotten"), std::string::npos)
      << missing.err;
  EXPECT_EQ(snapshot(), before);

  const Outcome whole = tlumacz({"forget", "-d", "faktura"});
  EXPECT_EQ(whole.status, 0) << whole.err;
  // The count of 1 is Netto, which the refused call before left in place.
  EXPECT_EQ(whole.err, "tlumacz: forget: removed the document faktura and its recorded phrases: 1\n");
  EXPECT_EQ(documents(), (std::vector<std::string>{"Faktura"}));
  // The sample's own recorded phrase and its translations stay.
  EXPECT_NE(read_store("Struktura.ini").find("[Faktura]\r\nUwagi=?\r\n"), std::string::npos);
  // forget works on recorded phrases only; translations are not its business.
  EXPECT_EQ(read_store("angielski.ini"), kSampleLanguageFile);

  const Outcome again = tlumacz({"forget", "-d", "fakturq"});
  EXPECT_EQ(again.status, 1);
  // The guess is Faktura, since the misspelled document itself is gone by now.
  EXPECT_NE(again.err.find("no phrase of \"fakturq\"; did you mean Faktura?"), std::string::npos) << again.err;
}

}  // namespace
}  // namespace tlumacz::cli::testing
