// IniFile: the byte format (plain and quoted), loading of host-written and
// malformed files, trimming, key order, deletion, and files on disk.
#include "host/ini_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/testing/testing.hpp"

namespace tlumacz::host {
namespace {

using Keys = std::vector<std::string>;

// Shows control bytes, so that a failing case can be read.
std::string visible(std::string_view bytes) {
  std::string out;
  // The bytes are taken as unsigned: where char is signed, 0xA9 would be negative, pass for a
  // control byte and give a negative index into digits.
  for (unsigned char c : bytes) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c >= 0x7f) {
      static const char digits[] = "0123456789abcdef";
      // The high half of the byte comes first, then the low half: 0xA9 gives digits[10] and
      // digits[9], shown as \xa9.
      out += "\\x";
      out += digits[c >> 4];
      out += digits[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

IniFile loaded(std::string_view bytes, bool trim) {
  IniFile ini;
  // trim has to be set before the load, because the load itself cuts the blanks. Changing it
  // afterwards leaves the stored names and values as they are.
  ini.trim = trim;
  ini.load_from_string(bytes);
  return ini;
}

std::string data_file(const char* name) {
  // The data directory is found beside this source file through the path that the compiler put
  // into __FILE__, so the source tree must still be there when the tests run.
  return (std::filesystem::path(__FILE__).parent_path() / "data" / name).string();
}

// --- Quoting: what is written, and that it reads back ---------------------

struct FormatCase {
  std::string section, key, value;
  // The line end is not part of it; the test that compares adds "\r\n".
  std::string line;  // the bytes written for it, after the section line
};

std::ostream& operator<<(std::ostream& out, const FormatCase& c) {
  return out << "[" << visible(c.section) << "] " << visible(c.key) << " = " << visible(c.value);
}

// A key is quoted if it is empty, has a blank at either end, holds '=', CR or LF, or starts with
// '[', ';', '#' or a quote. A value is quoted for blanks at its ends, a quote at its start, or a
// CR or LF; '=' may stay, since the first one ends the key. A backslash alone needs no quotes but
// is doubled inside them. Literals such as "Zap\x88" "ata" are split because a hex escape takes in
// every hex digit after it, here the 'a'.
const FormatCase kFormatCases[] = {
    // Plain INI holds these as they are.
    {"S", "key", "value", "key=value"},
    {"S", "key", "", "key="},
    {"S", "key", "a=b=c", "key=a=b=c"},
    {"S", "key", "; not a comment", "key=; not a comment"},
    {"S", "key", "# nor this", "key=# nor this"},
    {"S", "key", "[x]", "key=[x]"},
    {"S", "key", "say \"hi\"", "key=say \"hi\""},
    {"S", "C:\\dir\\file", "\\\\server\\", "C:\\dir\\file=\\\\server\\"},
    {"S", "k]", "v", "k]=v"},
    {"S", "a;b#c[d]\"e", "v", "a;b#c[d]\"e=v"},
    {"S", "inner  blanks\tkept", "in the\tmiddle", "inner  blanks\tkept=in the\tmiddle"},
    {"S", "J\xA9zyk", "Zap\x88" "ata", "J\xA9zyk=Zap\x88" "ata"},
    {"S", "Razem^Uwagi", "Total^Notes", "Razem^Uwagi=Total^Notes"},
    // Keys that plain INI cannot hold.
    {"S", "", "v", "\"\"=v"},
    {"S", "a=b", "v", "\"a=b\"=v"},
    {"S", "[k", "v", "\"[k\"=v"},
    {"S", ";k", "v", "\";k\"=v"},
    {"S", "#k", "v", "\"#k\"=v"},
    {"S", "\"k", "v", "\"\\\"k\"=v"},
    {"S", " k", "v", "\" k\"=v"},
    {"S", "k\t", "v", "\"k\t\"=v"},
    {"S", "line\nfeed", "v", "\"line\\nfeed\"=v"},
    {"S", "lone\rcr", "v", "\"lone\\rcr\"=v"},
    {"S", "back\\slash=", "v", "\"back\\\\slash=\"=v"},
    // Values that plain INI cannot hold.
    {"S", "k", " v", "k=\" v\""},
    {"S", "k", "v\t", "k=\"v\t\""},
    {"S", "k", " ", "k=\" \""},
    {"S", "k", "\"quoted\"", "k=\"\\\"quoted\\\"\""},
    {"S", "k", "one\r\ntwo", "k=\"one\\r\\ntwo\""},
    {"S", "k", "ends with cr\r", "k=\"ends with cr\\r\""},
    {"S", "k", "a\\b\n", "k=\"a\\\\b\\n\""},
    // Section names.
    {"", "k", "v", "k=v"},
    {"a=b;c#d[e", "k", "v", "k=v"},
    {"a]b", "k", "v", "k=v"},
    {" S", "k", "v", "k=v"},
    {"\"S\"", "k", "v", "k=v"},
    {"S\r\n", "k", "v", "k=v"},
};

std::string section_line(std::string_view name) {
  // The expected headers are spelled out by hand, not worked out by a rule that could repeat a
  // mistake of the code under test. A new format case whose section name needs quotes must get an
  // entry here, or the plain header is expected for it.
  static const std::pair<std::string_view, std::string_view> kQuoted[] = {
      {"a]b", "[\"a]b\"]"}, {" S", "[\" S\"]"}, {"\"S\"", "[\"\\\"S\\\"\"]"},
      {"S\r\n", "[\"S\\r\\n\"]"}};
  for (const auto& [section, line] : kQuoted) {
    if (section == name) return std::string(line);
  }
  // The empty name takes this path too and gives "[]".
  return std::string("[").append(name).append("]");
}

TEST(IniFileFormat, WritesPlainWhatPlainIniHoldsAndQuotesTheRest) {
  for (const FormatCase& c : kFormatCases) {
    IniFile ini;
    // trim is on in a new object, and update() would then cut the blanks that cases such as " k"
    // and "v\t" are about.
    ini.trim = false;
    ini.update(c.section, c.key, c.value);
    EXPECT_EQ(visible(ini.save_to_string()),
              visible(section_line(c.section) + "\r\n" + c.line + "\r\n"))
        << c;
  }
}

TEST(IniFileFormat, EveryCaseReadsBackExactly) {
  for (const FormatCase& c : kFormatCases) {
    IniFile written;
    written.trim = false;
    written.update(c.section, c.key, c.value);
    const std::string bytes = written.save_to_string();
    // Both settings must give the same object: blanks at the ends of a field are written inside
    // quotes, and trimming on load leaves quoted text alone.
    for (bool trim : {false, true}) {
      IniFile read = loaded(bytes, trim);
      // Switched off after the load, since get() trims its arguments too: a lookup of " k" would
      // otherwise search for "k" and miss.
      read.trim = false;
      EXPECT_TRUE(read == written) << c << ", trim " << trim;
      EXPECT_EQ(visible(read.get(c.section, c.key)), visible(c.value)) << c << ", trim " << trim;
    }
  }
}

TEST(IniFileFormat, SavesSectionsAndKeysInFirstAddedOrderWithBlankLineBetween) {
  IniFile ini;
  ini.update("B", "z", "1");
  ini.update("A", "y", "2");
  ini.update("B", "a", "3");
  ini.update("Empty", "gone", "x");
  ini.delete_key("Empty", "gone");
  // Updating a key that exists changes its value in place, so z stays before a although it was set
  // last. The section Empty keeps its header without keys, and no blank line follows the last
  // section.
  ini.update("B", "z", "4");
  EXPECT_EQ(ini.save_to_string(),
            "[B]\r\nz=4\r\na=3\r\n\r\n[A]\r\ny=2\r\n\r\n[Empty]\r\n");
}

// --- Files the host wrote ------------------------------------------------

void expect_host_written_content(const IniFile& ini) {
  // Names and values are compared as raw bytes; the escapes stand for single bytes above 0x7F,
  // which the load must pass through without any conversion.
  EXPECT_EQ(ini.sections(), (Keys{"Ustawienia", "Faktura", "Pusta"}));
  EXPECT_EQ(ini.get("Ustawienia", "J\xA9zyk"), "angielski");
  EXPECT_EQ(ini.browse("Faktura"),
            (Keys{"Data wystawienia", "Nabywca", "Warto\x98\x86 netto",
                  "Razem do zap\x88" "aty^Uwagi", "Wz\xA2r", "\x97" "cie\xBE" "ka", "Uwagi",
                  "Cytat"}));
  EXPECT_EQ(ini.get("Faktura", "Data wystawienia"), "Date of issue");
  EXPECT_EQ(ini.get("Faktura", "Razem do zap\x88" "aty^Uwagi"), "Total due^Notes");
  EXPECT_EQ(ini.get("Faktura", "Wz\xA2r"), "a=b; c # d");
  EXPECT_EQ(ini.get("Faktura", "\x97" "cie\xBE" "ka"), "C:\\Osnowa\\Tlumaczenie");
  // get() gives an empty text for a missing key as well, so contains() is needed to tell that
  // Uwagi is there with an empty value.
  EXPECT_TRUE(ini.contains("Faktura", "Uwagi"));
  EXPECT_EQ(ini.get("Faktura", "Uwagi"), "");
  EXPECT_EQ(ini.get("Faktura", "Cytat"), "Tytu\x88 \"Za\xBE\xA2\x88\x86 g\xA9\x98l\xA5\"");
  // size() is 0 for a missing section too; it is the list of sections above that proves this one
  // was loaded.
  EXPECT_EQ(ini.size("Pusta"), 0u);
}

TEST(IniFileHostFiles, CrlfAndLfFilesLoadTheSameContent) {
  for (const char* name : {"host_written_crlf.ini", "host_written_lf.ini"}) {
    for (bool trim : {false, true}) {
      // Failures inside the shared helper point at the helper's lines, so the trace adds which
      // file and setting they belong to.
      SCOPED_TRACE(std::string(name) + (trim ? ", trim" : ", no trim"));
      IniFile ini;
      ini.trim = trim;
      ASSERT_TRUE(ini.load(data_file(name)).ok());
      expect_host_written_content(ini);
    }
  }
}

TEST(IniFileHostFiles, PlainFileIsSavedByteForByte) {
  const std::string original = testing::read_native(data_file("host_written_crlf.ini"));
  // Without this check an empty text would load and save as empty, and the comparison below would
  // pass without having tested anything.
  ASSERT_FALSE(original.empty());
  IniFile ini = loaded(original, false);
  // This holds just for a file already in the form that save_to_string() writes. One with bare LF
  // line ends would come back with CRLF.
  EXPECT_EQ(visible(ini.save_to_string()), visible(original));
}

// --- Malformed, foreign and binary input ----------------------------------

// The whole literal, NUL bytes included.
template <std::size_t N>
std::string with_nuls(const char (&literal)[N]) {
  // N counts the NUL that ends the literal, hence N - 1: "[\0\xff]" has N = 5 and gives 4 bytes.
  // Building a string from a plain pointer would stop at the first NUL inside.
  return std::string(literal, N - 1);
}

struct LoadCase {
  std::string input;
  std::string saved;  // the loaded object, saved; trim off
  // Counted from 1, so that 0 can mean that no line was bad.
  std::size_t first_bad_line = 0;
};

const LoadCase kLoadCases[] = {
    {"", ""},
    {"\r\n\n  \t\n", ""},
    {"k=before any section\n[S]\nk=v", "[S]\r\nk=v\r\n", 1},
    {"[S]\nno equals sign\n=\n", "[S]\r\n\"\"=\r\n", 2},
    {"[S\nk=v\n", "", 1},
    {"[S]\r\nk=v\r\nbad\r\nalso bad\r\n", "[S]\r\nk=v\r\n", 3},
    {"\xEF\xBB\xBF[S]\nbad", "\xEF\xBB\xBF[S]\r\n", 2},
    {"[S] trailing junk\nk=v", "[S]\r\nk=v\r\n"},
    {"[S]\n; comment\n  # comment\n\t;k=v\n", "[S]\r\n"},
    {"  [S]  \nk=v", "[S]\r\nk=v\r\n"},
    {"[S]\nk=1\nj=2\nk=3\n", "[S]\r\nk=3\r\nj=2\r\n"},
    {"[A]\na=1\n[B]\nb=1\n[A]\nc=1\n", "[A]\r\na=1\r\nc=1\r\n\r\n[B]\r\nb=1\r\n"},
    {"[S]\nk=v\r\r\n", "[S]\r\nk=\"v\\r\"\r\n"},
    {"[S]\nk=a\rb\n", "[S]\r\nk=\"a\\rb\"\r\n"},
    {"[S]\nk=v\r", "[S]\r\nk=v\r\n"},
    // Fields that start with a quote but are no whole quoted text stay plain.
    {"[S]\n\"open=v\n", "[S]\r\n\"\\\"open\"=v\r\n"},
    {"[S]\n\"a\"b=v\n", "[S]\r\n\"\\\"a\\\"b\"=v\r\n"},
    {"[S]\nk=\"a\"b\n", "[S]\r\nk=\"\\\"a\\\"b\"\r\n"},
    {"[S]\nk=\"bad \\x escape\"\n", "[S]\r\nk=\"\\\"bad \\\\x escape\\\"\"\r\n"},
    {"[S]\nk=\"ends in backslash\\\n", "[S]\r\nk=\"\\\"ends in backslash\\\\\"\r\n"},
    {"[\"open]\n", "[\"\\\"open\"]\r\n"},
    // Whole quoted texts, with blanks after them.
    {"[S]\n\"a=b\" \t=\"v\"  \n", "[S]\r\n\"a=b\"=v\r\n"},
    {"[\"a]b\" ]\n\"k\"=\"v\"\t\n", "[\"a]b\"]\r\nk=v\r\n"},
    // Bytes of every kind, NUL included, are just bytes.
    {with_nuls("[\0\xff]\n\x01\0=\0\x7f\n\xfe\xff"), with_nuls("[\0\xff]\r\n\x01\0=\0\x7f\r\n"), 3},
};

// A bad line is skipped and the first one's number kept, since a save of
// the object leaves it out.
TEST(IniFileLoad, MalformedInputLoadsWhatItCanAndNamesTheFirstBadLine) {
  for (const LoadCase& c : kLoadCases) {
    IniFile ini = loaded(c.input, false);
    // Comparing the saved form checks sections, keys, order and values at once, quoting included.
    EXPECT_EQ(visible(ini.save_to_string()), visible(c.saved)) << visible(c.input);
    EXPECT_EQ(ini.first_bad_line(), c.first_bad_line) << visible(c.input);
  }
}

TEST(IniFileLoad, ByteOrderMarkIsSkippedAndWrittenBack) {
  const std::string body = "[Faktura]\r\nRazem=Total\r\n";
  IniFile marked;
  marked.load_from_string("\xEF\xBB\xBF" + body);
  EXPECT_EQ(marked.get("Faktura", "Razem"), "Total");
  EXPECT_EQ(marked.save_to_string(), "\xEF\xBB\xBF" + body);
  // The mark belongs to the last load: loading the same text without it clears what the earlier
  // load had noted.
  marked.load_from_string(body);
  EXPECT_EQ(marked.save_to_string(), body) << "a file without the mark gets none";
  // A file of nothing but the mark holds no section, yet the object remembers the mark and puts it
  // before content added later.
  marked.load_from_string("\xEF\xBB\xBF");
  EXPECT_TRUE(marked.sections().empty());
  marked.update("S", "k", "v");
  EXPECT_EQ(marked.save_to_string(), "\xEF\xBB\xBF[S]\r\nk=v\r\n");
}

TEST(IniFileLoad, LoadReplacesEarlierContent) {
  IniFile ini;
  ini.update("Old", "k", "v");
  // This load fails to find any content but still replaces the old, and it sets a bad line number
  // that the next load has to reset.
  ini.load_from_string("bad\n");
  EXPECT_EQ(ini.first_bad_line(), 1u);
  ini.load_from_string("[New]\nk=v\n");
  EXPECT_EQ(ini.sections(), Keys{"New"});
  EXPECT_EQ(ini.first_bad_line(), 0u) << "the last load's";
}

TEST(IniFileLoad, BinaryGarbageNeitherCrashesNorThrows) {
  std::string bytes;
  // The formula gives the same bytes on every run, so a failure can be repeated: i = 1 gives 7919
  // & 0xff = 239. The i / 13 part shifts the sequence as it goes on.
  for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 7919 + i / 13) & 0xff);
  for (bool trim : {false, true}) {
    IniFile ini;
    ini.trim = trim;
    EXPECT_NO_THROW(ini.load_from_string(bytes)) << "trim " << trim;
  }
}

// --- Trimming --------------------------------------------------------------

struct TrimCase {
  std::string line;
  bool trim;
  // What the load is expected to store, with quotes and escapes already resolved.
  std::string key, value;
};

std::ostream& operator<<(std::ostream& out, const TrimCase& c) {
  return out << visible(c.line) << (c.trim ? " (trim)" : " (no trim)");
}

// Quoted text is recognised only if the quote is the first byte of the field. With trim on, blanks
// before it are cut first, so "\" v \" " after a blank still gives " v " with its inner blanks.
// With trim off, a blank before the quote makes the field plain, and the quotes become part of the
// key or value.
const TrimCase kTrimCases[] = {
    {"  k \t=  v \t", true, "k", "v"},
    {"  k \t=  v \t", false, "  k \t", "  v \t"},
    {"k=", true, "k", ""},
    {"k= \t", true, "k", ""},
    {"\" k \" = \" v \" ", true, " k ", " v "},
    {"\" k \"=\" v \"", false, " k ", " v "},
    {"  \"k\"=v", false, "  \"k\"", "v"},
    {"k= \"v\"", false, "k", " \"v\""},
};

TEST(IniFileTrim, LoadTrimsPlainFieldsOnlyWhenTrimIsOn) {
  for (const TrimCase& c : kTrimCases) {
    IniFile ini = loaded(std::string("[S]\n").append(c.line).append("\n"), c.trim);
    // An ASSERT, because the next line takes element 0 of browse(), which must not be done on an
    // empty vector.
    ASSERT_EQ(ini.size("S"), 1u) << c;
    EXPECT_EQ(visible(ini.browse("S")[0]), visible(c.key)) << c;
    // With trim still on, get() would look for "k" where the stored key is " k ".
    ini.trim = false;
    EXPECT_EQ(visible(ini.get("S", c.key)), visible(c.value)) << c;
  }
}

TEST(IniFileTrim, SectionNamesFollowTheSetting) {
  EXPECT_EQ(loaded("[ S\t]\nk=v", true).sections(), Keys{"S"});
  EXPECT_EQ(loaded("[ S\t]\nk=v", false).sections(), Keys{" S\t"});
  // The blanks outside the quotes are cut, those inside belong to the name.
  EXPECT_EQ(loaded("[ \" S \" ]\nk=v", true).sections(), Keys{" S "});
}

TEST(IniFileTrim, CallsTrimTheirArgumentsWhenTrimIsOn) {
  IniFile ini;
  // Section, key and value are all trimmed on the way in, so the lookups below succeed with blanks
  // at either end or with none.
  ini.update(" S ", "\tk ", "  v  ");
  EXPECT_EQ(ini.sections(), Keys{"S"});
  EXPECT_EQ(ini.browse("S"), Keys{"k"});
  EXPECT_EQ(ini.get(" S", "k\t"), "v");
  EXPECT_TRUE(ini.contains("S ", " k"));
  EXPECT_EQ(ini.size(" S "), 1u);
  ini.delete_key("S ", " k ");
  EXPECT_EQ(ini.size("S"), 0u);
}

TEST(IniFileTrim, NoTrimKeepsBlanksInEveryCall) {
  IniFile ini;
  ini.trim = false;
  ini.update(" S ", "k", " v ");
  ini.update(" S ", " k", "w");
  EXPECT_EQ(ini.sections(), Keys{" S "});
  EXPECT_EQ(ini.get(" S ", "k"), " v ");
  EXPECT_EQ(ini.get(" S ", " k"), "w");
  EXPECT_EQ(ini.get("S", "k"), "");
  // "k " matches neither "k" nor " k", so nothing is deleted and both keys remain.
  ini.delete_key(" S ", "k ");
  EXPECT_EQ(ini.size(" S "), 2u);
}

// --- Keys: order, lookup, deletion -----------------------------------------

TEST(IniFileKeys, BrowseGivesFirstAddedOrderAcrossUpdatesAndDeletes) {
  IniFile ini;
  for (const char* key : {"c", "a", "b", "d"}) ini.update("S", key, key);
  // A new value for an old key must not move the key.
  ini.update("S", "a", "changed");
  EXPECT_EQ(ini.browse("S"), (Keys{"c", "a", "b", "d"}));

  // One key from the middle and the last one, so that both the order of the rest and the end of
  // the list are put to the test.
  ini.delete_key("S", "a");
  ini.delete_key("S", "d");
  EXPECT_EQ(ini.browse("S"), (Keys{"c", "b"}));
  EXPECT_FALSE(ini.contains("S", "a"));
  EXPECT_EQ(ini.get("S", "a"), "");

  // A deleted key leaves no place behind: added again, it goes to the end, after b, and not back
  // between c and b.
  ini.update("S", "a", "again");
  EXPECT_EQ(ini.browse("S"), (Keys{"c", "b", "a"}));
  EXPECT_EQ(ini.get("S", "a"), "again");

  std::vector<std::string> visited;
  ini.for_each("S", [&](std::string_view key, std::string_view value) {
    visited.push_back(std::string(key) + "=" + std::string(value));
  });
  // for_each() has to visit in the order that browse() gives, with the current values.
  EXPECT_EQ(visited, (Keys{"c=c", "b=b", "a=again"}));
}

TEST(IniFileKeys, NewObjectAnswersEveryCallEmpty) {
  IniFile ini;
  EXPECT_EQ(ini.get("S", "k"), "");
  EXPECT_FALSE(ini.contains("S", "k"));
  EXPECT_TRUE(ini.browse("S").empty());
  // Deleting from an object without sections must not create "S", or the save below would write
  // its header.
  ini.delete_key("S", "k");
  EXPECT_EQ(ini.save_to_string(), "");
  ini.update("S", "k", "v");
  EXPECT_EQ(ini.get("S", "k"), "v");
}

TEST(IniFileKeys, MissingSectionOrKeyGivesEmptyResults) {
  IniFile ini;
  ini.update("S", "k", "v");
  EXPECT_EQ(ini.get("Missing", "k"), "");
  EXPECT_EQ(ini.get("S", "missing"), "");
  EXPECT_EQ(ini.get("s", "k"), "") << "lookup is exact";
  EXPECT_FALSE(ini.contains("Missing", "k"));
  EXPECT_TRUE(ini.browse("Missing").empty());
  EXPECT_EQ(ini.size("Missing"), 0u);
  int visits = 0;
  ini.for_each("Missing", [&](std::string_view, std::string_view) { ++visits; });
  EXPECT_EQ(visits, 0);
  // Neither deletion may add or remove anything; the saved text shows both at once.
  ini.delete_key("Missing", "k");
  ini.delete_key("S", "missing");
  EXPECT_EQ(ini.save_to_string(), "[S]\r\nk=v\r\n");
}

TEST(IniFileKeys, SameKeyInSectionsOfEveryLengthStaysApart) {
  // Names that differ in one byte only, at each place, for lengths 0 to 20.
  std::vector<std::string> names{""};
  for (std::size_t length = 1; length <= 20; ++length) {
    // Length 3 gives "baa", "aba" and "aab", and "aaa" follows after the loop. A lookup that
    // compared just a part of the name, or ignored its length, would mix up some of these.
    for (std::size_t at = 0; at < length; ++at) {
      std::string name(length, 'a');
      name[at] = 'b';
      names.push_back(name);
    }
    names.push_back(std::string(length, 'a'));
  }
  IniFile ini;
  ini.trim = false;
  for (const std::string& name : names) ini.update(name, "Razem", name + " value");
  // The names are all different, so the sections must equal the list itself, in the order of the
  // updates. The ASSERT stops here if two of them were merged.
  ASSERT_EQ(ini.sections(), names);
  for (const std::string& name : names) {
    EXPECT_EQ(ini.get(name, "Razem"), name + " value") << name;
    EXPECT_EQ(ini.size(name), 1u) << name;
  }
  // Deleting the key in one section must leave the same key in a similarly named section alone.
  ini.delete_key("aaaaaaaabaaaaaaaa", "Razem");
  EXPECT_FALSE(ini.contains("aaaaaaaabaaaaaaaa", "Razem"));
  EXPECT_TRUE(ini.contains("aaaaaaaaaaaaaaaaa", "Razem"));
}

TEST(IniFileKeys, DeletingTheLastKeyKeepsTheSection) {
  IniFile ini;
  ini.update("S", "k", "v");
  ini.delete_key("S", "k");
  // Sections go on existing without keys; deleting keys alone never makes a header vanish from the
  // saved file.
  EXPECT_EQ(ini.sections(), Keys{"S"});
  EXPECT_EQ(ini.save_to_string(), "[S]\r\n");
}

TEST(IniFileKeys, EqualityNeedsSameOrder) {
  IniFile ab, ba;
  ab.update("S", "a", "1");
  ab.update("S", "b", "2");
  ba.update("S", "b", "2");
  ba.update("S", "a", "1");
  EXPECT_FALSE(ab == ba);
  // Taking b out and adding it again moves it behind a, so ba now has the order a, b. Equality
  // looks at the present order and values, not at the steps that led there.
  ba.delete_key("S", "b");
  ba.update("S", "b", "2");
  EXPECT_TRUE(ab == ba);
  ba.update("S", "b", "3");
  EXPECT_FALSE(ab == ba);
}

// --- Files on disk -------------------------------------------------------------

class IniFileOnDisk : public ::testing::Test {
 protected:
  // dir_ must stay declared before path_: members are initialised in the order of declaration, and
  // path_ is made from dir_. Each test gets a fixture of its own, and so a directory of its own.
  testing::TempDir dir_;
  std::string path_ = dir_.file("Struktura.ini");
};

TEST_F(IniFileOnDisk, SaveWritesTheBytesAndLoadReadsThemBack) {
  IniFile ini;
  ini.trim = false;
  ini.update("Faktura", "Nabywca", "Buyer");
  // The key holds '=' and blanks at its ends and the value a line feed, so both must be written
  // quoted to survive the way through the file.
  ini.update("Faktura", " odd=key ", "line\nbreak");
  ASSERT_TRUE(ini.save(path_).ok());
  EXPECT_EQ(testing::read_native(path_), ini.save_to_string());

  IniFile back;
  back.trim = false;
  ASSERT_TRUE(back.load(path_).ok());
  EXPECT_TRUE(back == ini);
}

TEST_F(IniFileOnDisk, SaveReplacesTheWholeFile) {
  // The old content is longer than the new, so writing over it without cutting the rest would
  // leave a visible tail.
  testing::write_native(path_, "[Old]\r\nkey=a much longer old value than the new one\r\n");
  IniFile ini;
  ini.update("New", "k", "v");
  ASSERT_TRUE(ini.save(path_, WriteOptions{.sync = false}).ok());
  EXPECT_EQ(testing::read_native(path_), "[New]\r\nk=v\r\n");
}

TEST_F(IniFileOnDisk, LoadOfMissingFileLeavesObjectEmptyAndFails) {
  IniFile ini;
  ini.update("S", "k", "v");
  Status status = ini.load(dir_.file("missing.ini"));
  EXPECT_FALSE(status.ok());
  EXPECT_FALSE(status.cause().empty());
  // The earlier section is gone even though nothing was read, so a caller that ignores the status
  // cannot take old content for the file's.
  EXPECT_TRUE(ini.sections().empty());
}

TEST_F(IniFileOnDisk, FailedReadLeavesObjectEmpty) {
  // The file is there and well formed, so the load can fail only through the fault set below.
  testing::write_native(path_, "[S]\r\nk=v\r\n");
  // Nothing hands this object to ini: creating it is enough to make load() and save() go through
  // it.
  testing::FaultyFileSystem faults;
  faults.fail_reads = true;
  IniFile ini;
  ini.update("Old", "k", "v");
  EXPECT_FALSE(ini.load(path_).ok());
  EXPECT_TRUE(ini.sections().empty());
}

TEST_F(IniFileOnDisk, FailedSaveLeavesTheOldFile) {
  testing::write_native(path_, "[S]\r\nk=old\r\n");
  testing::FaultyFileSystem faults;
  faults.fail_writes = true;
  IniFile ini;
  ini.update("S", "k", "new");
  EXPECT_FALSE(ini.save(path_).ok());
  // The failed attempt is counted as well: save() did reach the write, and did not try a second
  // time.
  EXPECT_EQ(faults.writes, 1);
  EXPECT_EQ(testing::read_native(path_), "[S]\r\nk=old\r\n");
}

TEST_F(IniFileOnDisk, SaveGoesThroughTheFileSystemInUse) {
  testing::FaultyFileSystem faults;
  IniFile ini;
  ini.update("S", "k", "v");
  ASSERT_TRUE(ini.save(path_).ok());
  // One write, to the very path that was given: no temporary name passes through this interface.
  EXPECT_EQ(faults.written_paths, Keys{path_});
  EXPECT_EQ(testing::read_native(path_), "[S]\r\nk=v\r\n");
}

}  // namespace
}  // namespace tlumacz::host
