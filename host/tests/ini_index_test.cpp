// The index of a store file: it answers as the file's object does, only for
// the file it was made from, and no damage to it, nor a change of the file
// it reads lines from, ever gives a wrong answer.
#include "host/ini_index.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/ini_file.hpp"
#include "host/testing/testing.hpp"

namespace tlumacz::host {
namespace {

using Bytes = MemoryCacheFile;

FileStamp stamp() { return host::testing::fixed_stamp(); }

const std::string kSample =
    "[Faktura]\r\nRazem=Total\r\n Nabywca =  Buyer \r\nRazem=Total again\r\nPusty=\r\n"
    "\"Two\\r\\nlines\"=\"Dwa\\nwiersze\"\r\n[Inny]\r\nRazem=Other\r\n[Faktura]\r\nPozniej=Later\r\n"
    "[]\r\nBez nazwy=Unnamed\r\n";

IniFile loaded(std::string_view text) {
  IniFile file;
  file.trim = false;
  file.load_from_string(text);
  return file;
}

IniFile sample() { return loaded(kSample); }

// An index of text opened over text itself as the store file.
bool open_over(IniIndex& index, std::string_view index_bytes, std::string_view text) {
  return index.open(std::make_unique<Bytes>(std::string(index_bytes)), std::make_unique<Bytes>(std::string(text)),
                    stamp());
}

struct Lookup {
  const char* section;
  const char* key;
};
const std::vector<Lookup> kLookups = {
    {"Faktura", "Razem"}, {"Faktura", " Nabywca "}, {"Faktura", "Nabywca"}, {"Faktura", "Pusty"},
    {"Faktura", "Two\r\nlines"}, {"Inny", "Razem"}, {"Faktura", "Pozniej"}, {"", "Bez nazwy"},
    {"faktura", "Razem"}, {"Brak", "Razem"}, {"Inny", "Pozniej"},
};

IniIndex::Found found_in(const IniFile& file, const Lookup& lookup, std::string_view& value) {
  value = file.get(lookup.section, lookup.key);
  return file.contains(lookup.section, lookup.key) ? IniIndex::Found::value : IniIndex::Found::none;
}

// Every key of the object, the same with blanks around, and keys and
// sections that are missing.
std::vector<std::pair<std::string, std::string>> lookups_of(const IniFile& file) {
  std::vector<std::pair<std::string, std::string>> lookups = {{"", ""}, {"Brak", "Razem"}, {"", "Razem"}};
  for (const std::string& section : file.sections()) {
    lookups.emplace_back(section, "Brak klucza");
    lookups.emplace_back(" " + section, "Razem");
    file.for_each(section, [&](std::string_view key, std::string_view) {
      lookups.emplace_back(section, key);
      lookups.emplace_back(section, std::string(key) + " ");
      lookups.emplace_back(section, " " + std::string(key));
    });
  }
  return lookups;
}

// Files by hand: blanks, quotes, escapes, comments, bad lines, a byte-order
// mark, sections and keys that come again, line ends.
const std::vector<std::string>& tricky_files() {
  static const std::vector<std::string> files = {
      kSample,
      "[A]\nk=1\nk=2\n[B]\nk=3\n[A]\nk=4\nj= x \n",
      "\xEF\xBB\xBF[A]\r\nk=v\r\n",
      "k=before any section\n[A]\n  ; comment\n# comment\nk = v \n\tk2\t=\tv2\t\n",
      "[A]\n\"quoted key\"=\"quoted \\\"value\\\"\"\n\"a\\\\b\" = \"c\\rd\"  \n\"bad\\q\"=\"x\\y\"\n\"open=\"x\n",
      "[A]\nk=\"quoted\" and more\nk2=\"\"\nk3=\"unclosed\nk4==\nk5=a=b\n=empty key\n",
      "[ spaced ]\nk=1\n[\"quoted ] name\"]\nk=2\n[no close\nk=3\n[]\nk=4\n[\"q\" ] trailing]\nk=5\n",
      "[A]\nk=1\r\nk=last, no line feed",
      "[A]\nk=ends with a CR\r",
      "[A]\nk=one\r\n\r\n[A]\nk=two\n[B]\n[A]\nk=three\nk=four\n",
      "[Dup]\nx=1\ny=2\nx=3\n\"x\"=4\ny=5\n",
      "",
      "no section at all\n",
      "\xEF\xBB",
      "\xEF\xBB\xBF",
  };
  return files;
}

// Over each of the tricky files, the index answers each lookup as the
// object does (the last value of a key that comes again counts).
TEST(IniIndexTest, AnswersAsTheObjectDoesOverTrickyFiles) {
  for (const std::string& text : tricky_files()) {
    const IniFile file = loaded(text);
    IniIndex index;
    ASSERT_TRUE(open_over(index, IniIndex::build(text, stamp()), text)) << text;
    for (const auto& [section, key] : lookups_of(file)) {
      std::string_view value;
      const IniIndex::Found found = index.find(section, key, value);
      EXPECT_EQ(found, file.contains(section, key) ? IniIndex::Found::value : IniIndex::Found::none)
          << text << "\n[" << section << "] " << key;
      EXPECT_EQ(value, file.get(section, key)) << text << "\n[" << section << "] " << key;
    }
    EXPECT_EQ(index.sections(), file.sections()) << text;
    EXPECT_EQ(index.last_section(), file.last_loaded_section()) << text;
  }
}

// The file's bytes given in parts of any size make the index that the bytes
// whole make.
TEST(IniIndexTest, IsTheSameMadeFromPartsOfTheFile) {
  for (const std::string& text : tricky_files()) {
    for (std::size_t part : {1, 2, 3, 4, 7, 64}) {
      IniIndexMaker maker(text.size());
      for (std::size_t at = 0; at < text.size(); at += part) maker.add(std::string_view(text).substr(at, part));
      EXPECT_EQ(maker.finish(stamp()), IniIndex::build(text, stamp())) << part << "\n" << text;
    }
  }
}

TEST(IniIndexTest, ManyKeysAreAllFound) {
  std::string text;
  for (int section = 0; section < 5; ++section) {
    text += "[Dokument" + std::to_string(section) + "]\r\n";
    for (int i = 0; i < 2000; ++i) text += "Fraza " + std::to_string(i) + "=" + std::to_string(i * section) + "\r\n";
  }
  IniIndex index;
  ASSERT_TRUE(open_over(index, IniIndex::build(text, stamp()), text));
  std::string_view value;
  for (int section = 0; section < 5; ++section) {
    for (int i = 0; i < 2000; ++i) {
      ASSERT_EQ(index.find("Dokument" + std::to_string(section), "Fraza " + std::to_string(i), value),
                IniIndex::Found::value);
      ASSERT_EQ(value, std::to_string(i * section));
    }
    EXPECT_EQ(index.find("Dokument" + std::to_string(section), "Fraza 2000", value), IniIndex::Found::none);
  }
}

TEST(IniIndexTest, IsRefusedForAnotherFile) {
  const std::string bytes = IniIndex::build(kSample, stamp());
  std::vector<FileStamp> others(5, stamp());
  others[0].device = 4;
  others[1].inode = 78;
  others[2].size = 1235;
  others[3].modified_ns += 1;
  others[4].changed_ns += 1;
  for (const FileStamp& other : others) {
    IniIndex index;
    EXPECT_FALSE(index.open(std::make_unique<Bytes>(bytes), std::make_unique<Bytes>(kSample), other));
  }
  IniIndex index;
  EXPECT_FALSE(index.open(nullptr, std::make_unique<Bytes>(kSample), stamp()));
  EXPECT_FALSE(open_over(index, bytes.substr(0, bytes.size() - 1), kSample));
  EXPECT_FALSE(open_over(index, bytes + "x", kSample));
}

// Looks every lookup of the sample up: each gives the object's answer or
// says that the index is damaged.
void expect_no_wrong_answer(const IniIndex& index, const std::string& what) {
  const IniFile file = sample();
  for (const Lookup& lookup : kLookups) {
    std::string_view expected, value;
    const IniIndex::Found expected_found = found_in(file, lookup, expected);
    const IniIndex::Found got = index.find(lookup.section, lookup.key, value);
    if (got == IniIndex::Found::damaged) continue;
    ASSERT_EQ(got, expected_found) << what << ", " << lookup.key;
    ASSERT_EQ(value, expected) << what << ", " << lookup.key;
  }
}

// Every byte of the index, and every byte of the store file it reads, changed
// in turn: the index is refused, or each lookup gives the object's answer or
// says that the index is damaged.
TEST(IniIndexTest, NoChangedByteGivesAWrongAnswer) {
  const std::string bytes = IniIndex::build(kSample, stamp());
  for (std::size_t at = 0; at < bytes.size() + kSample.size(); ++at) {
    for (unsigned char flip : {0x01, 0x80, 0x0C}) {
      std::string index_bytes = bytes, text = kSample;
      char& changed = at < bytes.size() ? index_bytes[at] : text[at - bytes.size()];
      changed = static_cast<char>(changed ^ flip);
      IniIndex index;
      if (!open_over(index, index_bytes, text)) continue;
      expect_no_wrong_answer(index, "byte " + std::to_string(at));
    }
  }
}

// The index file or the store file cut short while the index is open (a
// cache cleaner emptying it, a file written again in place): every lookup
// gives the object's answer or says that the index is damaged.
TEST(IniIndexTest, AFileCutWhileOpenGivesNoWrongAnswer) {
  const std::string bytes = IniIndex::build(kSample, stamp());
  for (bool cut_index : {true, false}) {
    const std::size_t whole = cut_index ? bytes.size() : kSample.size();
    for (std::size_t size : {std::size_t{0}, std::size_t{100}, whole / 2, whole - 1}) {
      auto index_file = std::make_unique<Bytes>(bytes);
      auto store_file = std::make_unique<Bytes>(kSample);
      Bytes& cut_file = cut_index ? *index_file : *store_file;
      IniIndex index;
      ASSERT_TRUE(index.open(std::move(index_file), std::move(store_file), stamp()));
      cut_file.cut(size);
      expect_no_wrong_answer(index, (cut_index ? "index cut to " : "file cut to ") + std::to_string(size));
    }
  }
}

}  // namespace
}  // namespace tlumacz::host
