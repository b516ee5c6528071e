// The host character set: CP852 and UTF-8 conversions, literals, case folding.
#include "host/charset.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/testing/testing.hpp"

namespace tlumacz::host {
namespace {

using testing::HostCharset;

// Each test pins the process-wide host character set with a HostCharset on the stack, converts or
// folds text under it, and compares the resulting bytes. A HostCharset puts back the set it found,
// so a second one declared later in the same scope takes over until the test ends and the two
// unwind in reverse order. Host text in CP852 is mostly spelled as byte escapes, because the
// literals of this source are UTF-8.
struct PolishLetter {
  const char* utf8;
  unsigned char cp852;
};

// Code page 852 positions of the Polish letters.
const PolishLetter kPolishLetters[] = {
    {"ą", 0xA5}, {"ć", 0x86}, {"ę", 0xA9}, {"ł", 0x88}, {"ń", 0xE4}, {"ó", 0xA2},
    {"ś", 0x98}, {"ź", 0xAB}, {"ż", 0xBE}, {"Ą", 0xA4}, {"Ć", 0x8F}, {"Ę", 0xA8},
    {"Ł", 0x9D}, {"Ń", 0xE3}, {"Ó", 0xE0}, {"Ś", 0x97}, {"Ź", 0x8D}, {"Ż", 0xBD},
};

TEST(CharsetTest, PolishLettersHaveTheirCp852Bytes) {
  HostCharset cp852(Charset::cp852);
  for (const PolishLetter& letter : kPolishLetters) {
    std::string host_text, utf8;
    ASSERT_TRUE(from_utf8(letter.utf8, host_text)) << letter.utf8;
    EXPECT_EQ(host_text, std::string(1, static_cast<char>(letter.cp852))) << letter.utf8;
    ASSERT_TRUE(to_utf8(host_text, utf8)) << letter.utf8;
    EXPECT_EQ(utf8, letter.utf8);
  }
}

// Mixes letters, spaces and a line break: ASCII bytes, "\r\n" included, pass through unchanged
// while each Polish letter shrinks from two UTF-8 bytes to one.
TEST(CharsetTest, TextsRoundTripThroughCp852) {
  HostCharset cp852(Charset::cp852);
  std::string host_text, utf8;
  ASSERT_TRUE(from_utf8("Zażółć gęślą jaźń\r\nŁÓDŹ", host_text));
  // The literal is split before "D" because a hex escape takes every hex digit that follows:
  // "\xE0D" would be read as one escape too large for a char.
  EXPECT_EQ(host_text, "Za\xBE\xA2\x88\x86 g\xA9\x98l\xA5 ja\xAB\xE4\r\n\x9D\xE0" "D\x8D");
  ASSERT_TRUE(to_utf8(host_text, utf8));
  EXPECT_EQ(utf8, "Zażółć gęślą jaźń\r\nŁÓDŹ");
}

// Starts at 0 and builds the string with a length, so that the NUL byte is tried as well. Getting
// the same byte back for all 256 values also shows that no two bytes read as the same character.
TEST(CharsetTest, EveryCp852ByteReadsAsACharacterAndWritesBack) {
  HostCharset cp852(Charset::cp852);
  for (int byte = 0; byte < 256; ++byte) {
    std::string host_text(1, static_cast<char>(byte)), utf8, back;
    ASSERT_TRUE(to_utf8(host_text, utf8)) << byte;
    ASSERT_TRUE(from_utf8(utf8, back)) << byte;
    EXPECT_EQ(back, host_text) << byte;
  }
}

TEST(CharsetTest, CharacterOutsideCp852IsAnErrorNamingIt) {
  HostCharset cp852(Charset::cp852);
  std::string host_text;
  Status status = from_utf8("cena 5 €", host_text);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.cause(), "character \"€\" (U+20AC) cannot be written in CP852");

  struct Case {
    const char* utf8;
    const char* named;
  };
  // The cause must name the character that stopped the conversion, not the start of the text: in
  // "łñ" the ł has a CP852 byte, so ñ is the one named. The emoji checks that a code point above
  // U+FFFF is written with all five digits.
  for (const Case& c : {Case{"日本", "\"日\" (U+65E5)"}, Case{"a😀", "\"😀\" (U+1F600)"},
                        Case{"łñ", "\"ñ\" (U+00F1)"}}) {
    status = from_utf8(c.utf8, host_text);
    ASSERT_FALSE(status) << c.utf8;
    EXPECT_NE(status.cause().find(c.named), std::string::npos) << c.utf8 << ": " << status.cause();
  }
}

TEST(CharsetTest, InvalidUtf8IsAnErrorNamingTheOffset) {
  struct Case {
    std::string utf8;
    std::size_t offset;
  };
  // The offset counts bytes from 0 and points to the start of the bad sequence, not to where
  // decoding gave up. In the last case "ł" fills bytes 0 and 1, so the sequence beginning with F4
  // is reported at 2.
  const Case cases[] = {
      {"\xFF", 0},               // never a UTF-8 byte
      {"ab\x80", 2},             // stray trail byte
      {"ok\xC5", 2},             // cut-off sequence
      {"a\xC0\xAF", 1},          // over-long "/"
      {"\xED\xA0\x80", 0},       // surrogate
      {"\xC5\x82\xF4\x90\x80\x80", 2},  // above U+10FFFF, after "ł"
  };
  // Bad input gets the same cause under both sets, so a UTF-8 host set does not let the text
  // through unchecked although it needs no conversion.
  for (Charset charset : {Charset::cp852, Charset::utf8}) {
    HostCharset host(charset);
    for (const Case& c : cases) {
      std::string host_text;
      Status status = from_utf8(c.utf8, host_text);
      ASSERT_FALSE(status) << c.utf8;
      EXPECT_EQ(status.cause(), "invalid UTF-8 at byte " + std::to_string(c.offset)) << c.utf8;
    }
  }
  HostCharset utf8(Charset::utf8);
  std::string converted;
  EXPECT_FALSE(to_utf8("ab\x80", converted));
}

TEST(CharsetTest, Utf8HostSetCopiesTexts) {
  HostCharset utf8(Charset::utf8);
  std::string host_text, back;
  ASSERT_TRUE(from_utf8("Zażółć 5 € 日本", host_text));
  EXPECT_EQ(host_text, "Zażółć 5 € 日本");
  ASSERT_TRUE(to_utf8(host_text, back));
  EXPECT_EQ(back, "Zażółć 5 € 日本");
}

// The same literal gives different bytes before and after the switch, so its result belongs to the
// set current at the call and must not be kept across a change of set.
TEST(CharsetTest, LiteralsReachTheHostSet) {
  {
    HostCharset cp852(Charset::cp852);
    EXPECT_EQ(literal("Język"), "J\xA9zyk");
    EXPECT_EQ(literal("Ustawienia"), "Ustawienia");
  }
  HostCharset utf8(Charset::utf8);
  EXPECT_EQ(literal("Język"), "Język");
}

TEST(CharsetTest, FoldCaseEqualsNamesDifferingInCase) {
  struct Case {
    const char* a;
    const char* b;
  };
  HostCharset cp852(Charset::cp852);
  const Case equal[] = {
      {"ANGIELSKI", "angielski"},
      {"\x9DOTEWSKI", "\x88otewski"},                  // ŁOTEWSKI, łotewski
      {"\xA4\x8F\xA8\x9D\xE3\xE0\x97\x8D\xBD",          // ĄĆĘŁŃÓŚŹŻ
       "\xA5\x86\xA9\x88\xE4\xA2\x98\xAB\xBE"},         // ąćęłńóśźż
      {"STRASSE", "Stra\xE1" "e"},                      // full folding: ß is "ss"
      {"Faktura.INI", "faktura.ini"},
  };
  for (const Case& c : equal) EXPECT_EQ(fold_case(c.a), fold_case(c.b)) << c.a << " / " << c.b;
  // Folding for equality drops case only: "ł" and "l" stay different names, and a trailing space
  // counts.
  const Case different[] = {{"angielski", "angielsky"}, {"\x88otewski", "lotewski"}, {"a", "a "}};
  for (const Case& c : different) EXPECT_NE(fold_case(c.a), fold_case(c.b)) << c.a << " / " << c.b;

  EXPECT_EQ(fold_case("\x9DOTEWSKI"), "łotewski");  // the result is UTF-8
  EXPECT_EQ(fold_case("A-Z_[1]"), "a-z_[1]");

  // Takes over from the CP852 set above for the rest of the test, so the names below are read as
  // UTF-8.
  HostCharset utf8(Charset::utf8);
  EXPECT_EQ(fold_case("ŁOTEWSKI"), fold_case("łotewski"));
  EXPECT_EQ(fold_case("ŁOTEWSKI"), "łotewski");
  EXPECT_EQ(fold_case("AB\x80"), "ab\x80");  // unreadable: ASCII letters only
}

TEST(CharsetTest, SearchFoldingDropsCaseAndAccents) {
  const struct {
    std::string host_text;  // CP852
    const char* folded;     // UTF-8
  } cases[] = {
      {literal("ŻÓŁW"), "zolw"},
      {literal("Ilość ąćęłńóśźż"), "ilosc acelnoszz"},
      {literal("Straße Müller Été"), "strasse muller ete"},
      {literal("ŚWIAT ×"), "swiat ×"},  // no letter: kept
  };
  // Has to run before the UTF-8 set is put in place below: host_text holds bytes of the set that
  // was current when the array was filled, and would be misread under another.
  for (const auto& c : cases) EXPECT_EQ(fold_for_search(c.host_text), c.folded) << c.folded;
  const HostCharset utf8(Charset::utf8);
  EXPECT_EQ(fold_for_search("Déjà ΓΑ"), "deja γα");
  EXPECT_EQ(fold_for_search("AB\xff"), "ab\xff");  // unreadable: ASCII letters only
}

// The appending form folds as fold_for_search does, byte by byte in CP852.
TEST(CharsetTest, AppendFoldForSearchGivesTheKeyOfFoldForSearch) {
  std::vector<std::string> texts = {"Zażółć GĘŚLĄ jaźń", "Straße", "Ilość: ", "AB\x80", ""};
  for (int byte = 1; byte < 256; ++byte) texts.push_back(std::string(1, static_cast<char>(byte)));
  for (Charset charset : {Charset::cp852, Charset::utf8}) {
    HostCharset host(charset);
    for (const std::string& utf8 : texts) {
      std::string text;
      // Single bytes and text that is not valid UTF-8 are used raw. Byte 0x88 is thus "ł" in the
      // CP852 round and unreadable in the UTF-8 round, which covers both ways through the folding.
      if (utf8.size() < 2 || !from_utf8(utf8, text)) text = utf8;  // bytes as they are
      // A key that already holds something shows that the function appends and does not overwrite.
      std::string key = "x";
      append_fold_for_search(key, text);
      EXPECT_EQ(key, "x" + fold_for_search(text)) << text << " in " << charset_name(charset);
    }
  }
  HostCharset cp852(Charset::cp852);
  std::string key;
  append_fold_for_search(key, "ILO\x97\x8F");  // ILOŚĆ
  EXPECT_EQ(key, "ilosc");
}

TEST(CharsetTest, LowerCaseStaysInTheHostCharset) {
  struct Case {
    const char* text;
    const char* lowered;
  };
  const Case cp852[] = {
      {"ANGIELSKI", "angielski"},
      {"\x9DOTEWSKI", "\x88otewski"},  // Ł and ł
      {" Niemiecki ", " niemiecki "},
      {"STRASSE", "strasse"},
  };
  // Needs CP852 to be the current set when the test starts, as nothing here selects it: only then
  // does byte 0x9D lower to 0x88.
  for (const Case& c : cp852) EXPECT_EQ(lower_case(c.text), c.lowered) << c.text;

  HostCharset utf8(Charset::utf8);
  EXPECT_EQ(lower_case("ŁOTEWSKI"), "łotewski");
  // The result can be longer than the text: "İ" has two bytes in UTF-8, and "i" with a combining
  // dot above has three.
  EXPECT_EQ(lower_case("İ"), "i̇");  // root locale: no Turkish rule
  EXPECT_EQ(lower_case("AB\x80"), "ab\x80");  // unreadable: ASCII letters only
}

TEST(CharsetTest, CharsetNamesParse) {
  struct Case {
    const char* name;
    bool known;
    Charset charset;
  };
  const Case cases[] = {
      {"cp852", true, Charset::cp852}, {"CP852", true, Charset::cp852},
      {"852", true, Charset::cp852},   {"IBM852", true, Charset::cp852},
      {"utf-8", true, Charset::utf8},  {"UTF8", true, Charset::utf8},
      {"latin2", false, {}},           {"", false, {}},
      {"utf-8 ", false, {}},
  };
  for (const Case& c : cases) {
    // Starts from the opposite set, so that a parser that accepts the name without storing the
    // result is caught. For unknown names only the refusal is checked.
    Charset charset = c.charset == Charset::cp852 ? Charset::utf8 : Charset::cp852;
    EXPECT_EQ(parse_charset(c.name, charset), c.known) << c.name;
    if (c.known) {
      EXPECT_EQ(charset, c.charset) << c.name;
    }
  }
  EXPECT_EQ(charset_name(Charset::cp852), "CP852");
  EXPECT_EQ(charset_name(Charset::utf8), "UTF-8");
}

}  // namespace
}  // namespace tlumacz::host
