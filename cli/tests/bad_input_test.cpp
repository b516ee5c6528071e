// Bad input of every kind: a clear one-line error, a non-zero status, and
// nothing in the store changed.
#include <gtest/gtest.h>

#include "cli/tests/command_fixture.hpp"

namespace tlumacz::cli::testing {
namespace {

// Each test starts with the sample store of the base class and a set of input files in io, many of
// them wrong in a single way. Because io is a member, it exists before the constructor body writes
// into it. Several entries carry the translation WRONG, which would show in the store if an import
// let them through.
class CliBadInput : public SampleStoreTest {
 protected:
  CliBadInput() {
    write_po("good.po", "Razem", "Grand total");
    write_po("euro.po", "Razem", "Total €");
    write_native("malformed.po", "msgid \"Razem\"\nmsgstr \"Total\n");
    write_native("no_context.po", "msgid \"Razem\"\nmsgstr \"Total\"\n");
    write_native("plural.po",
                 "msgctxt \"Faktura\"\nmsgid \"plik\"\nmsgid_plural \"pliki\"\n"
                 "msgstr[0] \"file\"\nmsgstr[1] \"files\"\n");
    // The bytes are plain ASCII and so valid UTF-8 as well: it is the charset declared in the
    // header that must bring the refusal.
    write_native("latin2.po",
                 "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=ISO-8859-2\\n\"\n\n"
                 "msgctxt \"Faktura\"\nmsgid \"Razem\"\nmsgstr \"Total\"\n");
    // A good entry before a bad one: nothing of the file may be set.
    write_native("half_bad.po",
                 "msgctxt \"Faktura\"\nmsgid \"Nabywca\"\nmsgstr \"Customer\"\n\n"
                 "msgctxt \"Faktura\"\nmsgid \"Razem\"\nmsgstr \"Total €\"\n");
    // A directory can be opened for reading, so this case reaches the read call in read_input and
    // expects its error, not one from open.
    host::testing::make_native_dir(io.file("directory.po"));
    // A NUL character would end the string where it stands: "WRONG" would be set.
    write_native("nul_escape.po", "msgctxt \"Faktura\"\nmsgid \"Razem\"\nmsgstr \"WRONG\\0, Total\"\n");
    // The length is given because a view made from the bare literal would stop at the NUL, byte 45
    // counted from 0. The three lines are 18, 14 and 16 bytes long, 48 together; when the text
    // changes, the number must follow.
    write_native("nul_byte.po", std::string_view("msgctxt \"Faktura\"\nmsgid \"Razem\"\nmsgstr \"WRONG\0\"\n", 48));
    write_native("nul_octal.po", "msgctxt \"Faktura\"\nmsgid \"Razem\"\nmsgstr \"WRONG\"\n\"\\000 Total\"\n");
    write_native("nul_hex.po", "msgctxt \"Faktura\\x00\"\nmsgid \"Razem\"\nmsgstr \"WRONG\"\n");
    // The hex escape is expected to take all three digits: 0x100 is 256, whose low byte is 0. Read
    // as two digits it would be 0x10 followed by the digit 0, with no NUL.
    write_native("nul_in_msgid.po", "msgctxt \"Faktura\"\nmsgid \"Razem\\x100\"\nmsgstr \"WRONG\"\n");
    // A good entry before a blank msgctxt: nothing of the file may be set.
    write_native("blank_context.po",
                 "msgctxt \"Faktura\"\nmsgid \"Nabywca\"\nmsgstr \"Customer\"\n\n"
                 "msgctxt \" \"\nmsgid \"Razem\"\nmsgstr \"WRONG\"\n");
    // An empty msgctxt is not the same as a missing one in a PO file: this must give the message
    // for a blank context, unlike no_context.po.
    write_native("empty_context.po", "msgctxt \"\"\nmsgid \"Razem\"\nmsgstr \"WRONG\"\n");
    // The entry itself is well formed. Only the language named in the header differs from the one
    // on the command line, and the dry run must refuse it as well.
    write_native("other_language.po",
                 "msgid \"\"\nmsgstr \"\"\n\"X-Tlumacz-Language: niemiecki\\n\"\n\n"
                 "msgctxt \"Faktura\"\nmsgid \"Razem\"\nmsgstr \"WRONG\"\n");
  }
  void write_native(const std::string& name, std::string_view content) {
    host::testing::write_native(io.file(name), content);
  }
  // msgid and msgstr are pasted between the quotes as they are, so a quote or backslash in them
  // must come already escaped for PO.
  void write_po(const std::string& name, const std::string& msgid, const std::string& msgstr) {
    write_native(name, "msgctxt \"Faktura\"\nmsgid \"" + msgid + "\"\nmsgstr \"" + msgstr + "\"\n");
  }

  host::testing::TempDir io;  // files outside the store
};

TEST_F(CliBadInput, ClearErrorAndStoreUnchanged) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    // 1 stands for what the store, a file or standard input makes impossible, 2 for a wrong
    // command line. The character € shows both: 2 as an argument of set, 1 inside a PO file or in
    // the input of print.
    int status;
    // A text that ends with a line feed must match exactly; one without it need only occur in the
    // single line printed.
    std::string error;  // the whole of standard error
  } cases[] = {
      // Unknown language.
      {{"set", "-l", "francuski", "-d", "Faktura", "Razem", "Total"}, "", 1,
       "tlumacz: language \"francuski\" has no language file in " + core.path() +
           "/Tlumaczenie (add it with: tlumacz languages add francuski)\n"},
      {{"unset", "-l", "francuski", "-d", "Faktura", "Razem"}, "", 1, "francuski\" has no language file"},
      {{"export", "-l", "francuski"}, "", 1, "francuski\" has no language file"},
      {{"import", "-l", "francuski", io.file("good.po")}, "", 1, "francuski\" has no language file"},
      {{"status", "-l", "francuski"}, "", 1, "francuski\" has no language file"},
      {{"print", "-l", "angelski", "-d", "Faktura"}, "Netto\n", 1,
       "tlumacz: language \"angelski\" is not in the store; its languages are angielski; did you "
       "mean angielski?\n"},
      {{"translate", "-l", "angelski", "-d", "Faktura", "Netto"}, "", 1, "\"angelski\" is not in"},
      {{"set", "-l", "struktura", "-d", "Faktura", "Razem", "Total"}, "", 1,
       "struktura\" has no language file"},
      // A name with a path separator.
      {{"set", "-l", "../angielski", "-d", "Faktura", "Razem", "Total"}, "", 2,
       "tlumacz: --language: \"../angielski\" is not a language name: it may not contain \"/\"\n"},
      {{"print", "-l", "a\\b", "-d", "Faktura"}, "Razem\n", 2, "it may not contain \"\\\""},
      {{"phrases", "-l", "..", "-d", "Faktura"}, "", 2, "\"..\" is not a language name"},
      {{"languages", "add", "x/y"}, "", 2, "tlumacz: NAME: \"x/y\" is not a language name"},
      {{"languages", "delete", "C:angielski"}, "", 2, "it may not contain \":\""},
      // Unreadable or bad PO files.
      {{"import", "-l", "angielski", io.file("missing.po")}, "", 1,
       "tlumacz: cannot read \"" + io.file("missing.po") + "\": No such file or directory\n"},
      {{"import", "-l", "angielski", io.file("directory.po")}, "", 1, "Is a directory"},
      {{"import", "-l", "angielski", io.file("malformed.po")}, "", 1,
       "tlumacz: " + io.file("malformed.po") + ":3: end-of-line within string\n"},
      {{"import", "-l", "angielski", io.file("no_context.po")}, "", 1, "has no msgctxt"},
      {{"import", "-l", "angielski", io.file("plural.po")}, "", 1, "has plural forms"},
      {{"import", "-l", "angielski", io.file("latin2.po")}, "", 1, "convert it to UTF-8"},
      {{"import", "-l", "angielski", "-"}, "msgid \"a\n", 1,
       "tlumacz: standard input:2: end-of-line within string"},
      {{"import", "-l", "angielski", io.file("nul_escape.po")}, "", 1,
       "tlumacz: " + io.file("nul_escape.po") +
           ":3: a string holds a NUL character, which would cut it short\n"},
      {{"import", "-l", "angielski", io.file("nul_byte.po")}, "", 1, "nul_byte.po:3: a string holds a NUL"},
      {{"import", "-l", "angielski", io.file("nul_octal.po")}, "", 1, "nul_octal.po:4: a string holds a NUL"},
      {{"import", "-l", "angielski", io.file("nul_hex.po")}, "", 1, "nul_hex.po:1: a string holds a NUL"},
      {{"import", "-l", "angielski", io.file("nul_in_msgid.po")}, "", 1, "nul_in_msgid.po:2: a string"},
      {{"import", "-l", "angielski", "--dry-run", "-"}, "msgctxt \"Faktura\"\nmsgid \"Razem\"\nmsgstr \"\\0\"\n", 1,
       "tlumacz: standard input:3: a string holds a NUL character, which would cut it short\n"},
      {{"import", "-l", "angielski", io.file("blank_context.po")}, "", 1,
       "tlumacz: " + io.file("blank_context.po") +
           ": entry \"Razem\" (msgctxt \" \") has a blank msgctxt, which names no document\n"},
      {{"import", "-l", "angielski", io.file("empty_context.po")}, "", 1, "has a blank msgctxt"},
      {{"import", "-l", "angielski", io.file("other_language.po")}, "", 1,
       "the file is for the language \"niemiecki\" (X-Tlumacz-Language), not \"angielski\""},
      {{"import", "-l", "angielski", "--dry-run", io.file("other_language.po")}, "", 1,
       "the file is for the language \"niemiecki\""},
      // A character outside the host character set.
      {{"import", "-l", "angielski", io.file("half_bad.po")}, "", 1,
       "tlumacz: " + io.file("half_bad.po") +
           ": entry \"Razem\" (msgctxt \"Faktura\"): Character outside the host character "
           "set: character \"€\" (U+20AC) cannot be written in CP852\n"},
      {{"set", "-l", "angielski", "-d", "Faktura", "Razem", "Total €"}, "", 2,
       "tlumacz: TRANSLATION: character \"€\" (U+20AC) cannot be written in CP852\n"},
      {{"translate", "-l", "angielski", "-d", "Faktura", "Cena €"}, "", 2,
       "TEXT \"Cena €\": character \"€\""},
      {{"print", "-l", "angielski", "-d", "Faktura"}, "Netto\nCena €\n", 1,
       "tlumacz: standard input:2: character \"€\" (U+20AC) cannot be written in CP852\n"},
      {{"print", "-l", "angielski", "-d", "Faktura"}, "Netto\n\xff\n", 1,
       "standard input:2: invalid UTF-8 at byte 0"},
      {{"languages", "add", "€uro"}, "", 2, "character \"€\""},
      // The command line.
      {{"frobnicate"}, "", 2, "tlumacz: unknown command \"frobnicate\" (see 'tlumacz help')\n"},
      {{"print", "-l", "angielski"}, "", 2,
       "tlumacz: --document is required (see 'tlumacz help print')\n"},
      {{"set", "-l", "angielski", "-d", "Faktura", "Razem"}, "", 2, "TRANSLATION is required"},
      {{"translate", "-l", "angielski", "Razem"}, "", 2, "--document is required"},
      {{"set", "-l", "angielski", "-d", " ", "Razem", "Total"}, "", 2, "document name is empty"},
      {{"status", "--bogus"}, "", 2, "--bogus"},
      {{"--charset", "latin2", "languages"}, "", 2,
       "tlumacz: --charset: unknown character set \"latin2\" (use cp852 or utf-8)\n"},
      {{"--dir", io.file("nowhere"), "languages"}, "", 2,
       "tlumacz: --dir: directory \"" + io.file("nowhere") + "\" does not exist\n"},
      // The library's own refusal.
      {{"languages", "delete", "Struktura"}, "", 1, "Struktura"},
  };
  // All cases run against one store. The snapshot is taken anew for each, so a change is blamed on
  // the case that made it, and EXPECT lets the remaining cases run after a failure.
  for (const Case& c : cases) {
    // The label in failure messages. It needs at least one argument; a lone one shows twice, as
    // "frobnicate frobnicate".
    const std::string name = c.args.front() + " " + c.args.back();
    const auto before = snapshot();
    const Outcome run = tlumacz(c.args, c.input);
    EXPECT_EQ(run.status, c.status) << name << ": " << run.err;
    if (c.error.ends_with("\n")) {
      EXPECT_EQ(run.err, c.error) << name;
    } else {
      EXPECT_NE(run.err.find(c.error), std::string::npos) << name << ": " << run.err;
      // The first line feed must be the last character, which allows one line only: in a LF b LF
      // it is found at 1, not at 3. With no error text at all both sides are npos and this passes,
      // so the check above has to catch that case.
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << name << ": one line: " << run.err;
    }
    // This also covers a bad line that comes second: print is given Netto first and must not have
    // written it when the € is refused.
    EXPECT_EQ(run.out, "") << name;
    EXPECT_EQ(snapshot(), before) << name;
  }
}

}  // namespace
}  // namespace tlumacz::cli::testing
