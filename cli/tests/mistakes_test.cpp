// The mistakes a person makes on the command line: each gets a message that
// names it, a non-zero exit status, and the store stays as it was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "cli/tests/command_fixture.hpp"

namespace tlumacz::cli::testing {
namespace {

using namespace std::string_literals;

using CliMistakes = SampleStoreTest;

// Two PO entries whose translations have a fault each.
const std::string kPoEntries =
    "msgctxt \"Faktura\"\nmsgid \"Razem:\"\nmsgstr \"Total\"\n\n"
    "msgctxt \"Faktura\"\nmsgid \"Uwaga!\"\nmsgstr \"Note\"\n\n";

// The rows run one after another against the same store. Status 2 stands for a command line that
// cannot be carried out as typed: an unknown word, a missing or unfit value, an empty phrase, a
// deletion without --yes. Status 1 stands for a well-formed command that the store, the input or
// the output file turns down. A new row has to pick its status by that split.
TEST_F(CliMistakes, EachIsNamedAndChangesNothing) {
  struct Case {
    std::vector<std::string> args;
    int status;
    // The pieces are looked for in standard error separately, so their order and the text between
    // them are free; a row fixes just the parts that matter to the reader of the message.
    std::vector<std::string> words;  // each must be in the message
    // A std::string and not a char pointer, because one row feeds a NUL inside msgstr. That row's
    // literal carries the s suffix, which keeps the full length; without it the input would end at
    // "T" and the NUL would never reach the command.
    std::string input = "";          // standard input
  } cases[] = {
      // Near misses are named, and a misspelled language is not advised to be added.
      {{"status", "-l", "angelski"}, 1, {"\"angelski\" has no language file", "did you mean angielski?"}},
      {{"set", "-l", "Angielsky", "-d", "Faktura", "Razem", "Total"}, 1, {"did you mean angielski?"}},
      {{"languages", "add", "angelski"}, 1, {"did you mean angielski?", "--new"}},
      {{"set", "-l", "angielski", "-d", "faktura", "Razem", "Total"}, 1,
       {"no document \"faktura\"", "did you mean Faktura?", "--new"}},
      {{"export", "-l", "angielski", "-d", "Fakture"}, 1, {"did you mean Faktura?"}},
      // A document the store lacks.
      {{"export", "-l", "angielski", "-d", "Zamowienie"}, 1, {"\"Zamowienie\"", "its documents are Faktura"}},
      {{"suggest", "-l", "angielski", "-d", "Zamowienie"}, 1, {"its documents are Faktura"}},
      {{"phrases", "-l", "angielski", "-d", "Zamowienie"}, 1, {"its documents are Faktura"}},
      // Deleting or unsetting what is not there, and deleting without a question.
      {{"unset", "-l", "angielski", "-d", "Faktura", "Nic"}, 1, {"\"Nic\" has no translation in Faktura"}},
      {{"unset", "-l", "angielski", "-d", "Zamowienie", "Razem"}, 1, {"no document \"Zamowienie\""}},
      {{"languages", "delete", "--yes", "niemiecki"}, 1, {"\"niemiecki\" has no language file"}},
      {{"languages", "delete", "angielski"}, 2, {"4 translations", "--yes"}},
      // A phrase that is empty.
      {{"set", "-l", "angielski", "-d", "Faktura", "", "x"}, 2, {"PHRASE", "empty"}},
      {{"set", "-l", "angielski", "-d", "Faktura", ": ", "x"}, 2, {"PHRASE", "empty"}},
      {{"languages", "add", " "}, 2, {"NAME: the language name is empty"}},
      // A character set that the store's files do not have.
      {{"--charset", "utf-8", "set", "-l", "angielski", "-d", "Faktura", "Razem", "Total"}, 1,
       {"angielski.ini is not in UTF-8", "--charset cp852"}},
      {{"--charset", "utf-8", "print", "-l", "angielski", "-d", "Faktura"}, 1, {"--charset cp852"}},
      {{"--charset", "utf-8", "export", "-l", "angielski"}, 1, {"angielski.ini is not in UTF-8"}},
      // The command line, in the command's words.
      {{"prnt"}, 2, {"unknown command \"prnt\"; did you mean print?", "'tlumacz help'"}},
      {{"status", "--langauge", "angielski"}, 2,
       {"unknown option \"--langauge\" for tlumacz status; did you mean --language?",
        "'tlumacz help status'"}},
      {{"languages", "delet", "angielski"}, 2, {"unknown command \"delet\" for tlumacz languages; did you mean delete?"}},
      {{"status", "angielski"}, 2, {"unexpected argument \"angielski\" for tlumacz status"}},
      {{}, 2, {"a command is needed: print, translate"}},
      {{"--dir"}, 2, {"--dir needs a value (DIR)"}},
      // Texts that the host character set cannot hold, and files that cannot be read.
      {{"print", "-l", "angielski", "-d", "Faktura"}, 1,
       {"standard input:2: character \"\u20AC\" (U+20AC) cannot be written in CP852"}, "Razem\n\u20ACuro\n"},
      {{"import", "-l", "angielski", "-"}, 1,
       {"standard input: entry \"Razem\" (msgctxt \"Faktura\"): Character outside the host character set: "
        "character \"\u20AC\" (U+20AC) cannot be written in CP852"},
       "msgctxt \"Faktura\"\nmsgid \"Razem\"\nmsgstr \"\u20AC\"\n"},
      {{"import", "-l", "angielski", "-"}, 1,
       {"standard input:3: a string holds a NUL character"},
       "msgctxt \"Faktura\"\nmsgid \"Razem\"\nmsgstr \"T\0x\"\n"s},
      // Faults of what is to be written, refused strictly; a switch kept per language.
      {{"import", "--strict", "-l", "angielski", "-"}, 1,
       {"import: 2 faults in the translations to write; nothing was written (--strict):",
        "Faktura: \"Razem:\" -> \"Total\": Missing ':' at the end"},
       kPoEntries},
      {{"check", "--equal-to-phrase", "on"}, 2, {"--equal-to-phrase needs --language"}},
      {{"suggest", "-l", "angielski", "--min-similarity", "200"}, 2,
       {"--min-similarity: \"200\" is not a whole number from 0 to 100", "'tlumacz help suggest'"}},
      {{"check", "-l", "angielski", "--equal-to-phrase", "yes"}, 2,
       {"--equal-to-phrase: \"yes\" is neither on nor off"}},
      {{"export", "-l", "angielski", "-o", core.file("brak/angielski.po")}, 1,
       {"cannot write \"" + core.file("brak/angielski.po") + "\": "}},
  };
  for (const Case& c : cases) {
    std::string name;
    // The joined arguments serve as the label of a failure, since the rows share the same
    // assertions. A row without arguments gives an empty label.
    for (const std::string& arg : c.args) name += arg + " ";
    // Taken anew for each row, so a row that does change the store fails by itself and does not
    // make the rows after it fail too.
    const auto before = snapshot();
    const Outcome run = tlumacz(c.args, c.input);
    EXPECT_EQ(run.status, c.status) << name << ": " << run.err;
    for (const std::string& word : c.words) {
      EXPECT_NE(run.err.find(word), std::string::npos) << name << ": " << run.err;
    }
    // A message that offers a near name must not also advise adding the typed one: whoever
    // followed that advice for "angelski" would end up with a second language beside angielski.
    // The check depends on the wording "add it with", so it has to follow if that wording changes.
    if (run.err.find("did you mean") != std::string::npos) {
      EXPECT_EQ(run.err.find("add it with"), std::string::npos) << name << ": " << run.err;
    }
    EXPECT_EQ(run.out, "") << name;
    EXPECT_EQ(snapshot(), before) << name;
  }
}

// The same mistakes under a Polish locale: the command's words in Polish,
// whole sentences, the library's own message unchanged.
TEST_F(CliMistakes, InPolishUnderAPolishLocale) {
  // Here the message is compared as a whole, so an extra word, a second line or a lost newline
  // fails the row. Paths come from core.file() because the directory is known only while the test
  // runs.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string error;      // the whole of standard error
    std::string input = "";  // standard input
  } cases[] = {
      {{"status", "-l", "angelski"}, 1,
       "tlumacz: język \"angelski\" nie ma pliku języka w " + core.file("Tlumaczenie") +
           "; czy chodziło o angielski?\n"},
      {{"export", "-l", "angielski", "-d", "Zamowienie"}, 1,
       "tlumacz: język \"angielski\" nie ma dokumentu \"Zamowienie\"; jego dokumenty to Faktura\n"},
      {{"unset", "-l", "angielski", "-d", "Faktura", "Nic"}, 1,
       "tlumacz: unset: \"Nic\" nie ma tłumaczenia w Faktura (angielski)\n"},
      {{"prnt"}, 2, "tlumacz: nieznane polecenie \"prnt\"; czy chodziło o print? (zobacz 'tlumacz help')\n"},
      {{"status", "--langauge", "x"}, 2,
       "tlumacz: nieznana opcja \"--langauge\" polecenia tlumacz status; czy chodziło o --language? "
       "(zobacz 'tlumacz help status')\n"},
      {{"languages", "add", "struktura"}, 1, "tlumacz: Nie można dodać języka o nazwie \"Struktura\".\n"},
      {{"print", "-l", "angielski", "-d", "Faktura"}, 1,
       "tlumacz: standardowe wejście:2: znaku \"\u20AC\" (U+20AC) nie można zapisać w CP852\n",
       "Razem\n\u20ACuro\n"},
      {{"import", "-l", "angielski", "-"}, 1,
       "tlumacz: standardowe wejście: wpis \"Razem\" (msgctxt \"Faktura\"): Znak spoza zestawu znaków: "
       "znaku \"\u20AC\" (U+20AC) nie można zapisać w CP852\n",
       "msgctxt \"Faktura\"\nmsgid \"Razem\"\nmsgstr \"\u20AC\"\n"},
      // The plural form of the count, and the check's Polish name.
      {{"import", "--strict", "-l", "angielski", "-"}, 1,
       "tlumacz: import: 2 błędy w tłumaczeniach do zapisania; niczego nie zapisano (--strict):\n"
       "  import: ostrzeżenie: Faktura: \"Razem:\" -> \"Total\": Brak ':' na końcu\n"
       "  import: ostrzeżenie: Faktura: \"Uwaga!\" -> \"Note\": Brak '!' na końcu\n",
       kPoEntries},
      {{"import", "--strict", "-l", "angielski", "-"}, 1,
       "tlumacz: import: 1 błąd w tłumaczeniach do zapisania; niczego nie zapisano (--strict):\n"
       "  import: ostrzeżenie: Faktura: \"Razem:\" -> \"Total\": Brak ':' na końcu\n",
       "msgctxt \"Faktura\"\nmsgid \"Razem:\"\nmsgstr \"Total\"\n"},
      {{"check", "--equal-to-phrase", "on"}, 2,
       "tlumacz: --equal-to-phrase wymaga --language: ustawienie jest zapamiętywane dla języka\n"},
      {{"suggest", "-l", "angielski", "--min-similarity", "x"}, 2,
       "tlumacz: --min-similarity: \"x\" nie jest liczbą całkowitą od 0 do 100 (zobacz 'tlumacz help "
       "suggest')\n"},
      {{"ui", "okno"}, 2, "tlumacz: nieznane polecenie okna \"okno\" (zobacz 'tlumacz ui --help')\n"},
  };
  for (const Case& c : cases) {
    // One snapshot covers the four runs of a row: two with Polish in LANG, one with LC_ALL set
    // over it and one with no locale given.
    const auto before = snapshot();
    // The full locale name and the bare language code must both select Polish, with the same bytes
    // in the message.
    for (const char* locale : {"pl_PL.UTF-8", "pl"}) {
      const Outcome run = tlumacz(c.args, c.input, {{"LANG", locale}});
      // front() needs a row with at least one argument; on an empty list it is undefined
      // behaviour. The empty command line of the test above could therefore not be added here
      // without another label.
      EXPECT_EQ(run.status, c.status) << c.args.front() << " " << locale;
      EXPECT_EQ(run.err, c.error) << c.args.front() << " " << locale;
    }
    // LC_ALL takes precedence over LANG, so the German locale hides the Polish one. The message
    // must then equal that of a run without any locale settings: a language without messages of
    // its own gets the default ones, not those of the next variable.
    EXPECT_EQ(tlumacz(c.args, c.input, {{"LC_ALL", "de_DE.UTF-8"}, {"LANG", "pl_PL.UTF-8"}}).err,
              tlumacz(c.args, c.input).err)
        << "LC_ALL wins";
    EXPECT_EQ(snapshot(), before) << c.args.front();
  }
}

// The reverse of the --charset utf-8 rows: the file is in UTF-8 and the command is left at CP852.
// The phrase and translation to be set are plain ASCII, the same bytes in both sets, yet the write
// is refused because of what the file already holds.
TEST_F(CliMistakes, Utf8StoreIsNotWrittenAsCp852) {
  // The escapes are the UTF-8 form of the last two letters of "Ilość": C5 9B and C4 87. Each of
  // these bytes is also a character in CP852, so decoding alone would not fail; the command has to
  // recognise the UTF-8 sequences.
  write_store("angielski.ini", "[Faktura]\r\nIlo\xc5\x9b\xc4\x87=Quantity\r\n");
  // Must come after write_store(), or the test's own file would count as a change.
  const auto before = snapshot();
  const Outcome run = tlumacz({"set", "-l", "angielski", "-d", "Faktura", "Razem", "Total"});
  EXPECT_EQ(run.status, 1);
  // The message gives the full path of the file and the option that would make the command work.
  EXPECT_NE(run.err.find(store_file("angielski.ini") + " is not in CP852: nothing was written; give "
                         "--charset utf-8"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(snapshot(), before);
}

// The same near name that makes set and export fail is only a warning here, so that a printout is
// not lost over it. The near document is suggested but not used in its place: the line comes out
// as it went in.
TEST_F(CliMistakes, NearDocumentOfAPrintoutIsAWarningAndThePrintoutGoesOn) {
  const Outcome run = tlumacz({"print", "-l", "angielski", "-d", "faktura"}, "Razem\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Razem\n");
  EXPECT_NE(run.err.find("warning: language \"angielski\" has no document \"faktura\"; did you mean "
                         "Faktura?"),
            std::string::npos)
      << run.err;
}

// The single-phrase lookup follows the same rule as the printout: exit status 0, the phrase itself
// as the answer, the suggestion on standard error where it does not mix with the output.
TEST_F(CliMistakes, NearDocumentOfATranslateIsAWarning) {
  const Outcome run = tlumacz({"translate", "-l", "angielski", "-d", "faktur", "Razem"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Razem\n");
  EXPECT_NE(run.err.find("did you mean Faktura?"), std::string::npos) << run.err;
}

// With --new the near names refused in the table of mistakes are accepted as meant, both for a
// document and for a language.
TEST_F(CliMistakes, NewDocumentIsMadeWhenAskedFor) {
  EXPECT_EQ(tlumacz({"set", "--new", "-l", "angielski", "-d", "faktura", "Razem", "Total"}).status, 0);
  // Reads the entry back through the exact name. "Total" shows that faktura now exists as a
  // document of its own; without it the lookup would only warn and return "Razem".
  EXPECT_EQ(tlumacz({"translate", "-l", "angielski", "-d", "faktura", "Razem"}).out, "Total\n");
  EXPECT_EQ(tlumacz({"languages", "add", "--new", "angelski"}).status, 0);
  // A new language has its file at once, before anything is translated into it.
  EXPECT_TRUE(store_has("angelski.ini"));
}

TEST_F(CliMistakes, HelpOfACommandNamesWhatItsOptionsTake) {
  const Outcome help = tlumacz({"help", "export"});
  EXPECT_EQ(help.status, 0);
  // Both ways of asking must give the same text, so the checks below hold for either.
  EXPECT_EQ(help.out, tlumacz({"export", "--help"}).out);
  // Option and value name are searched as one string, so the value name has to follow its long
  // option after a single space.
  for (const char* metavariable : {"--language LANGUAGE", "--document DOCUMENT", "--output FILE"}) {
    EXPECT_NE(help.out.find(metavariable), std::string::npos) << metavariable << "\n" << help.out;
  }
  EXPECT_NE(tlumacz({"help"}).out.find("--dir DIR"), std::string::npos);
}

// The help and the table headings are in the language of the messages; the
// options keep their names.
TEST_F(CliMistakes, HelpAndHeadingsInTheUsersLanguage) {
  const Outcome polish = tlumacz({"help", "status"}, "", {{"LANG", "pl_PL.UTF-8"}});
  EXPECT_EQ(polish.status, 0);
  // The run of spaces after LANGUAGE is part of the match, so a change in the width of the option
  // column fails here and in the English list below.
  for (const char* words : {"pokazuje pokrycie tłumaczeniami", "Użycie: tlumacz status [OPCJE]", "Opcje:",
                            "-l,--language LANGUAGE      tylko ten język", "Pokazuje tę pomoc i kończy",
                            "Frazy przetłumaczone"}) {
    EXPECT_NE(polish.out.find(words), std::string::npos) << words << "\n" << polish.out;
  }
  // Looks for English left among the Polish text. The search is case-sensitive, and the option
  // names and LANGUAGE, which stay English on purpose, contain none of these words.
  for (const char* english : {"Usage", "Options", "only this", "Phrases", "Print this"}) {
    EXPECT_EQ(polish.out.find(english), std::string::npos) << english << "\n" << polish.out;
  }
  const Outcome english = tlumacz({"help", "status"}, "", {{"LANG", "C"}});
  EXPECT_EQ(english.status, 0);
  for (const char* words : {"show translation coverage", "Usage: tlumacz status [OPTIONS]", "Options:",
                            "-l,--language LANGUAGE      only this language", "Phrases translated"}) {
    EXPECT_NE(english.out.find(words), std::string::npos) << words << "\n" << english.out;
  }
  // Without a locale the help is the same as under LANG=C.
  EXPECT_EQ(english.out, tlumacz({"help", "status"}).out);
  // Padding is counted in characters, not bytes: "Język" has 5 characters but 6 bytes in UTF-8 and
  // is followed by 6 spaces, "Language" has 8 and is followed by 3, so the second column starts
  // after 11 characters in both headings.
  EXPECT_TRUE(tlumacz({"status"}, "", {{"LANG", "pl"}}).out.starts_with(
      "Język      Dokument  Przetłumaczone  Tylko domyślne"))
      << tlumacz({"status"}, "", {{"LANG", "pl"}}).out;
  EXPECT_TRUE(tlumacz({"status"}).out.starts_with("Language   Document  Translated  Default only"))
      << tlumacz({"status"}).out;
}

// Another program holds the store lock for a while: the command says that
// it waits, then does its work.
TEST_F(CliMistakes, WaitForTheLockIsTold) {
  // Creates the lock file if the store has none yet. O_CLOEXEC matters because a flock lock
  // belongs to the open file description: a program started meanwhile that inherited the
  // descriptor would keep the lock held after the thread closes it.
  const int fd = ::open(store_file("tlumacz.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  // Locked before the thread and the command start, so the command is sure to find the lock taken.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  // Closing the only descriptor releases the lock, so nothing else has to unlock it. The
  // descriptor is captured by value and belongs to the thread from here on.
  std::thread holder([fd] {
    // Has to outlast the time the command waits before it speaks up; with a shorter hold it could
    // get the lock without a word and the message checks would fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ::close(fd);
  });
  const Outcome run = tlumacz({"set", "-l", "angielski", "-d", "Faktura", "Netto", "Net"});
  // Joined before the checks, as destroying a thread that is still joinable ends the whole test
  // program.
  holder.join();
  EXPECT_EQ(run.status, 0) << run.err;
  // The two parts of the message are checked apart; the second includes the newline, so nothing
  // may follow it on its line.
  EXPECT_NE(run.err.find("tlumacz: waiting for the store lock of " + core.file("Tlumaczenie")), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("(another program holds it)\n"), std::string::npos) << run.err;
}

// A query of a store that is not there says so and makes no folder; a
// command that writes makes it and says so.
TEST(CliEmptyStore, NoQueryMakesAStoreFolder) {
  host::testing::TempDir home;
  // Only a path inside home; nothing creates it here. Because it lies there, the one emptiness
  // check in the loop catches a folder made under this name as well as one made for the user's own
  // store.
  const std::string misspelled = home.file("tlumaczz");
  const std::vector<std::vector<std::string>> queries{
      {"languages"},
      {"status"},
      {"translate", "-l", "angielski", "-d", "Faktura", "Razem"},
      {"phrases", "-l", "angielski", "-d", "Faktura"},
      {"export", "-l", "angielski"},
      {"suggest", "-l", "angielski"},
  };
  for (const std::vector<std::string>& query : queries) {
    // A directory named in TLUMACZ_DIR that does not exist is a wrong setting: status 2, with the
    // variable and the path in the message.
    const Outcome named = run_command(query, "", {{"TLUMACZ_DIR", misspelled}});
    EXPECT_EQ(named.status, 2) << query.front() << ": " << named.err;
    EXPECT_NE(named.err.find("TLUMACZ_DIR: directory \"" + misspelled + "\" does not exist"),
              std::string::npos)
        << named.err;
    // With only HOME set nobody has named a directory, so a missing store counts as an empty one:
    // status 1.
    const Outcome per_user = run_command(query, "", {{"HOME", home.path()}});
    EXPECT_EQ(per_user.status, 1) << query.front() << ": " << per_user.err;
    EXPECT_NE(per_user.err.find("the translation store is empty"), std::string::npos) << per_user.err;
    EXPECT_TRUE(std::filesystem::is_empty(home.path())) << query.front();
  }
  // Needs the folder to be still missing, which the loop has just checked. The two listings below
  // read the store that this command makes.
  const Outcome added = run_command({"languages", "add", "niemiecki"}, "", {{"TLUMACZ_DIR", misspelled}});
  EXPECT_EQ(added.status, 0) << added.err;
  EXPECT_NE(added.err.find("made the folder \"" + misspelled + "\" (TLUMACZ_DIR)"), std::string::npos)
      << added.err;
  // The default language is listed before it has a file, and marked so.
  EXPECT_EQ(run_command({"languages"}, "", {{"TLUMACZ_DIR", misspelled}}).out,
            "angielski\t(no file)\nniemiecki\n");
  // Only the mark is translated; the language names are the store's own and stay as they are.
  EXPECT_EQ(run_command({"languages"}, "", {{"TLUMACZ_DIR", misspelled}, {"LANG", "pl_PL.UTF-8"}}).out,
            "angielski\t(brak pliku)\nniemiecki\n");
}

}  // namespace
}  // namespace tlumacz::cli::testing
