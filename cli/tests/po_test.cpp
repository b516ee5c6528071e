// Interchange with GNU gettext: the text mapping on its own, and export and
// import end to end, checked by gettext's own tools.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <random>

#include "cli/po/text.hpp"
#include "cli/tests/command_fixture.hpp"

namespace tlumacz::cli::testing {
namespace {

// Follows texts between the store, which is CP852 and writes a carriage return as "^", and PO
// files, which are UTF-8 and hold the carriage return itself. The first tests call the text
// functions directly. The later ones run export and import on a store filled with awkward texts,
// with msgfmt checking the exported file and msgcat rewrapping it before it is imported. Texts
// that a PO file can carry must come back exactly, and the others must be left out in a way that
// the summary counts.
TEST(CliPoText, CaretAndCarriageReturnTradePlaces) {
  struct Case {
    std::string stored, po;
  } cases[] = {
      {"Dwie^linie", "Dwie\rlinie"},
      {"Surowy\rCR", "Surowy^CR"},
      {"Wiersz\nnowy", "Wiersz\nnowy"},
      {"Ilo\x98\x86", "Ilość"},
      {"", ""},
  };
  // Each case is checked in both directions. A raw carriage return in the store has to become "^"
  // in the PO file, or the two could not be told apart on the way back.
  for (const Case& c : cases) {
    EXPECT_EQ(po_text(c.stored), c.po) << c.stored;
    std::string stored;
    EXPECT_TRUE(stored_text(c.po, stored)) << c.po;
    EXPECT_EQ(stored, c.stored) << c.po;
  }
}

TEST(CliPoText, EveryStoredTextComesBack) {
  // Holds the two characters that trade places, the quote and backslash that PO strings escape,
  // and the CP852 bytes of "ł" and "ą".
  const std::string alphabet = "^\r\n a=\x88\xa5\"\\";
  // The fixed seed gives the same texts on every run, so a failure can be repeated. Taking the
  // remainder rather than a library distribution keeps them the same between standard libraries
  // too.
  std::mt19937 random(852);
  for (int i = 0; i < 500; ++i) {
    // Lengths run from 0 to 11, so empty texts are among them.
    std::string text(random() % 12, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    std::string back;
    ASSERT_TRUE(stored_text(po_text(text), back)) << text;
    EXPECT_EQ(back, text);
  }
}

TEST(CliPoText, CharacterOutsideTheHostSetIsNamed) {
  std::string stored;
  const host::Status status = stored_text("Cena €", stored);
  EXPECT_FALSE(status);
  // The cause gives both the character and its code point, since a character alone may be hard to
  // recognise in a terminal.
  EXPECT_EQ(status.cause(), "character \"€\" (U+20AC) cannot be written in CP852");
}

// What counts is whether both texts begin with a line feed and whether both end with one. Line
// feeds inside are free, as in "a\nb" against "c", and an empty msgstr never differs because it
// means untranslated.
TEST(CliPoText, LineFeedsAtTheEnds) {
  struct Case {
    std::string msgid, msgstr;
    bool differ;
  } cases[] = {
      {"a\n", "b\n", false}, {"\na", "\nb", false}, {"a\nb", "c", false}, {"a", "", false},
      {"a\n", "b", true},    {"a", "\nb", true},    {"\na\n", "\nb", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(line_feeds_differ(c.msgid, c.msgstr), c.differ) << c.msgid << "|" << c.msgstr;
  }
}

// nul_line gives the line, counted from 1, that holds a NUL written as an escape or as a raw byte,
// and 0 when there is none. Escapes count inside quoted strings, obsolete and previous entries
// included, but not in other comments. The s suffix on some cases keeps their raw NUL; built from
// a plain literal, the string would end there.
TEST(CliPoText, NulCharacterInAString) {
  using namespace std::string_literals;
  struct Case {
    std::string po;
    std::size_t line;
  } cases[] = {
      {"msgid \"a\"\nmsgstr \"b\"\n", 0},
      {"msgid \"a\"\nmsgstr \"b\\0c\"\n", 2},
      {"msgid \"a\"\nmsgstr \"b\"\n\"\\000\"\n", 3},          // a continuation line
      {"msgctxt \"\\x00\"\n", 1},
      {"msgid \"\\x100\"\n", 1},                                // the low byte is 0
      {"msgid \"\\400\"\n", 1},
      {"msgid \"b\0c\"\n"s, 1},                                 // a NUL byte
      {"# comment \0\nmsgid \"a\"\n"s, 1},                      // even in a comment
      {"#~ msgstr \"\\0\"\n", 1},                               // obsolete entries hold strings
      {"#| msgid \"\\0\"\n", 1},
      {"# translator: \"\\0\" is fine here\nmsgid \"a\"\n", 0},
      {"#. \"\\0\"\n", 0},
      {"msgid \"\\\\0\"\n", 0},                                 // an escaped backslash, then 0
      {"msgid \"\\\"\\0\"\n", 1},                              // an escaped quote stays inside
      {"msgid \"\\01 \\x41 \\x\"\n", 0},
      {"msgid \"\\", 0},
  };
  // The last case ends right after a backslash, so the scan must stop at the end of the text
  // rather than look for the escaped character.
  for (const Case& c : cases) EXPECT_EQ(nul_line(c.po), c.line) << c.po;
}

// Letter case does not matter, and a name that is no known language gives an empty code rather
// than an error.
TEST(CliPoText, LanguageCodeFromThePolishName) {
  EXPECT_EQ(language_code("angielski"), "en");
  EXPECT_EQ(language_code("Niemiecki"), "de");
  EXPECT_EQ(language_code("łotewski"), "lv");
  EXPECT_EQ(language_code("firmowy"), "");
}

// The "^" stays as the store has it, unlike in msgid and msgstr, and a line feed in the text
// starts a new line of the comment.
TEST(CliPoText, DefaultTranslationCommentHasOneLinePerLine) {
  EXPECT_EQ(default_translation_comment("Sum"), "default translation: Sum\n");
  EXPECT_EQ(default_translation_comment("a^b\nc"), "default translation: a^b\nc\n");
}

// A store whose texts hold everything that must survive a trip through a PO
// file: carets, raw carriage returns, line feeds, blanks at the ends, "=",
// Polish letters; and what a PO file cannot carry as a translation: a line
// feed that the translation does not end with, and a translation of blanks.
class CliPo : public CommandTest {
 protected:
  // The language's own file comes first, with quotes and escapes around texts that a plain line
  // could not hold. "koniec\n" has a translation without the final line feed, and Pusta one of a
  // single blank: neither can be exported as a msgstr.
  CliPo() {
    write_store("angielski.ini",
                "[Ustawienia]\r\nJ\xa9zyk=angielski\r\n\r\n"
                "[Faktura]\r\n"
                "Razem=Total\r\n"
                "Dwie^linie=Two^lines\r\n"
                "\"Surowy\\rCR\"=\"Raw\\rCR\"\r\n"
                "\"Wiersz\\nnowy\"=\"Line\\nnew\"\r\n"
                "\" spacje \"=\" spaces \"\r\n"
                "\"a=b; c\"=x=y\r\n"
                "Ilo\x98\x86=Quantity\r\n"
                "\"koniec\\n\"=end\r\n"
                "Pusta=\" \"\r\n"
                "\r\n[Paragon]\r\nSuma=Sum\r\n");
    // Razem stands here as Sum and above as Total, so the export must use Total and mention Sum in
    // a comment.
    write_store("Bazowe/angielski.ini",
                "[Faktura]\r\nSprzedawca=Seller\r\nRazem=Sum\r\nPytanie=?\r\nBrak=\" \"\r\n");
    // A phrase known to the store with no translation; the export still needs an entry for it.
    write_store("Struktura.ini", "[Faktura]\r\nUwagi=?\r\n");
    // Has only its settings, so that whatever is imported into it counts as set.
    write_store("kopia.ini", "[Ustawienia]\r\nJ\xa9zyk=kopia\r\n");
  }

  // The phrase and translation of each row of the listing whose translation
  // is not blank.
  std::string translated_rows(const std::string& language, const std::string& document) {
    const Outcome run = tlumacz({"phrases", "--json", "-l", language, "-d", document});
    EXPECT_EQ(run.status, 0) << run.err;
    std::string rows;
    for (const auto& row : nlohmann::json::parse(run.out)) {
      const std::string translation = row["translation"];
      // Blank translations are left out because the export does not carry them; with them, the
      // rows of the source and of the copy would differ.
      if (translation.find_first_not_of(" \t") == std::string::npos) continue;
      rows += std::string(row["phrase"]) + "\t" + translation + "\n";
    }
    return rows;
  }

  Outcome gettext_tool(const char* program, const std::vector<std::string>& args) {
    return run_program(program, args);
  }
};

bool contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

TEST_F(CliPo, ExportPassesMsgfmtCheck) {
  const std::string po = core.file("angielski.po");
  const Outcome run = tlumacz({"export", "-l", "angielski", "-o", po});
  ASSERT_EQ(run.status, 0) << run.err;
  const Outcome check = gettext_tool(MSGFMT, {"--check", "-o", "/dev/null", po});
  EXPECT_EQ(check.status, 0) << check.err;
  // msgfmt can warn and still exit with 0, so its silence is checked as well.
  EXPECT_EQ(check.err, "");

  const std::string text = host::testing::read_native(po);
  EXPECT_TRUE(contains(text, "\"Language: en\\n\"\n"));
  EXPECT_TRUE(contains(text, "\"X-Tlumacz-Language: angielski\\n\"\n"));
  EXPECT_TRUE(contains(text, "#. default translation: Sum\nmsgctxt \"Faktura\"\nmsgid \"Razem\"\n"
                             "msgstr \"Total\"\n"));
  EXPECT_TRUE(contains(text, "msgid \"Dwie\\rlinie\"\nmsgstr \"Two\\rlines\"\n"));
  EXPECT_TRUE(contains(text, "msgid \"Surowy^CR\"\nmsgstr \"Raw^CR\"\n"));
  EXPECT_TRUE(contains(text, "#. default translation: Seller\nmsgctxt \"Faktura\"\n"
                             "msgid \"Sprzedawca\"\nmsgstr \"\"\n"));
  EXPECT_TRUE(contains(text, "msgctxt \"Faktura\"\nmsgid \"Uwagi\"\nmsgstr \"\"\n"));
  EXPECT_TRUE(contains(text, "msgctxt \"Paragon\"\nmsgid \"Suma\"\nmsgstr \"Sum\"\n"));
  // What the host does not print is no translation; a "?" of the default file is one.
  EXPECT_TRUE(contains(text, "\n\nmsgctxt \"Faktura\"\nmsgid \"Pusta\"\nmsgstr \"\"\n"));
  // The empty line right before msgctxt shows that the entry has no comment: a blank default
  // translation is not offered to the translator.
  EXPECT_TRUE(contains(text, "\n\nmsgctxt \"Faktura\"\nmsgid \"Brak\"\nmsgstr \"\"\n"));
  EXPECT_TRUE(contains(text, "#. default translation: ?\nmsgctxt \"Faktura\"\nmsgid \"Pytanie\"\n"));
  // A translation that gettext refuses is shown, not set, and nothing is a guess.
  EXPECT_TRUE(contains(text, "#. msgstr left empty: its line feeds at the ends differ from the "
                             "phrase's, which msgfmt refuses\n"
                             "#. translation in the store: end\nmsgctxt \"Faktura\"\n"
                             "msgid \"koniec\\n\"\nmsgstr \"\"\n"))
      << text;
  // An entry marked fuzzy would be skipped by a later import, so its translation would be lost on
  // the way back.
  EXPECT_FALSE(contains(text, "fuzzy"));
}

TEST_F(CliPo, ExportThenImportGivesEveryTextBackExactly) {
  const std::string exported = core.file("out.po"), edited = core.file("edited.po");
  ASSERT_EQ(tlumacz({"export", "-l", "angielski", "-o", exported}).status, 0);
  // As a PO editor saves it: rewrapped by gettext's own writer.
  const Outcome msgcat = gettext_tool(MSGCAT, {"--width=30", "-o", edited, exported});
  ASSERT_EQ(msgcat.status, 0) << msgcat.err;

  // The file names angielski as its language, so importing it into kopia needs --force.
  const Outcome run = tlumacz({"import", "--force", "-l", "kopia", edited});
  ASSERT_EQ(run.status, 0) << run.err;
  // Set are seven phrases of Faktura and Suma of Paragon. Skipped are the six with an empty
  // msgstr: "koniec\n", Pusta, Sprzedawca, Pytanie, Brak and Uwagi.
  EXPECT_EQ(run.err,
            "tlumacz: import into kopia: 8 set, 0 changed, 0 unchanged, 0 skipped as fuzzy, 6 "
            "skipped as untranslated\n");
  // Every translation but the one that the file could not carry.
  std::string expected = translated_rows("angielski", "Faktura");
  const std::string left_out = "koniec\n\tend\n";
  // Checked first because erase would throw on a position that was not found.
  ASSERT_NE(expected.find(left_out), std::string::npos) << expected;
  expected.erase(expected.find(left_out), left_out.size());
  EXPECT_EQ(translated_rows("kopia", "Faktura"), expected);
  EXPECT_EQ(translated_rows("kopia", "Paragon"), translated_rows("angielski", "Paragon"));
  // Guards against two listings that are equal only because both are empty, and shows that the
  // order of the phrases is kept.
  EXPECT_TRUE(translated_rows("kopia", "Faktura").starts_with("Razem\tTotal\nDwie^linie\tTwo^lines\n"));

  // Back into the language it came from, it changes nothing.
  const auto before = snapshot();
  const Outcome again = tlumacz({"import", "-l", "angielski", edited});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.err,
            "tlumacz: import into angielski: 0 set, 0 changed, 8 unchanged, 0 skipped as fuzzy, "
            "6 skipped as untranslated\n");
  // Equal counts are not enough: the files of the store must also be the same as before.
  EXPECT_EQ(snapshot(), before);
}

TEST_F(CliPo, ExportOfOneDocumentToStandardOutput) {
  const Outcome run = tlumacz({"export", "-l", "angielski", "-d", "Paragon"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(contains(run.out, "msgid \"Suma\""));
  // With -d the other documents are left out altogether, their comments included.
  EXPECT_FALSE(contains(run.out, "Faktura"));
}

TEST_F(CliPo, ImportsATranslatorsFile) {
  const std::string po = core.file("translated.po");
  // Written as by hand: the header names no store language, and the translation of Razem is split
  // into "Grand " and "total", which PO joins into one string.
  host::testing::write_native(po,
                              "# translated by hand\n"
                              "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                              "# looks right\n#. default translation: Sum\n"
                              "msgctxt \"Faktura\"\nmsgid \"Razem\"\nmsgstr \"Grand \"\n\"total\"\n\n"
                              "msgctxt \"Faktura\"\nmsgid \"Sprzedawca\"\nmsgstr \"Vendor\"\n\n"
                              "msgctxt \"Faktura\"\nmsgid \"Uwagi\"\nmsgstr \"\"\n\n"
                              "msgctxt \"Faktura\"\nmsgid \"Ilość\"\nmsgstr \"Amount\\r(pcs)\"\n\n"
                              "#~ msgctxt \"Faktura\"\n#~ msgid \"Stare\"\n#~ msgstr \"Old\"\n");
  const Outcome run = tlumacz({"import", "-l", "angielski", po});
  ASSERT_EQ(run.status, 0) << run.err;
  auto translate = [&](const std::string& text) {
    return tlumacz({"translate", "-l", "angielski", "-d", "Faktura", text}).out;
  };
  EXPECT_EQ(translate("Razem"), "Grand total\n");
  EXPECT_EQ(translate("Sprzedawca"), "Vendor\n");
  EXPECT_EQ(translate("Ilość"), "Amount\r(pcs)\n");
  // This store does not have the phrase, so the text comes back as it was given.
  EXPECT_EQ(translate("Nabywca"), "Nabywca\n");
  const std::string file = read_store("angielski.ini");
  // The \r of the PO file is stored as "^", and translate above turned it back into a carriage
  // return.
  EXPECT_TRUE(contains(file, "Ilo\x98\x86=Amount^(pcs)\r\n"));
  // An empty msgstr must not leave an empty or placeholder line in the language file.
  EXPECT_FALSE(contains(file, "Uwagi"));
  EXPECT_FALSE(contains(file, "Stare"));
}

}  // namespace
}  // namespace tlumacz::cli::testing
