// The index of an IniFile: it answers as the object does, only for the file
// it was made from, and no damage to it ever gives a wrong answer.
#include "host/ini_index.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/testing/testing.hpp"

namespace tlumacz::host {
namespace {

using Bytes = MemoryCacheFile;

FileStamp stamp() { return host::testing::fixed_stamp(); }

IniFile sample() {
  IniFile file;
  file.trim = false;
  file.load_from_string(
      "[Faktura]\r\nRazem=Total\r\n Nabywca =  Buyer \r\nRazem=Total again\r\nPusty=\r\n"
      "\"Two\\r\\nlines\"=\"Dwa\\nwiersze\"\r\n[Inny]\r\nRazem=Other\r\n[Faktura]\r\nPozniej=Later\r\n"
      "[]\r\nBez nazwy=Unnamed\r\n");
  return file;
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

TEST(IniIndexTest, AnswersAsTheObjectDoes) {
  const IniFile file = sample();
  IniIndex index;
  ASSERT_TRUE(index.open(std::make_unique<Bytes>(IniIndex::build(file, stamp())), stamp()));
  for (const Lookup& lookup : kLookups) {
    std::string_view expected, value;
    const IniIndex::Found expected_found = found_in(file, lookup, expected);
    EXPECT_EQ(index.find(lookup.section, lookup.key, value), expected_found) << lookup.key;
    EXPECT_EQ(value, expected) << lookup.key;
  }
}

TEST(IniIndexTest, ManyKeysAreAllFound) {
  IniFile file;
  file.trim = false;
  std::string text;
  for (int section = 0; section < 5; ++section) {
    text += "[Dokument" + std::to_string(section) + "]\r\n";
    for (int i = 0; i < 2000; ++i) text += "Fraza " + std::to_string(i) + "=" + std::to_string(i * section) + "\r\n";
  }
  file.load_from_string(text);
  IniIndex index;
  ASSERT_TRUE(index.open(std::make_unique<Bytes>(IniIndex::build(file, stamp())), stamp()));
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
  const std::string bytes = IniIndex::build(sample(), stamp());
  std::vector<FileStamp> others(5, stamp());
  others[0].device = 4;
  others[1].inode = 78;
  others[2].size = 1235;
  others[3].modified_ns += 1;
  others[4].changed_ns += 1;
  for (const FileStamp& other : others) {
    IniIndex index;
    EXPECT_FALSE(index.open(std::make_unique<Bytes>(bytes), other));
  }
  IniIndex index;
  EXPECT_FALSE(index.open(nullptr, stamp()));
  EXPECT_FALSE(index.open(std::make_unique<Bytes>(bytes.substr(0, bytes.size() - 1)), stamp()));
  EXPECT_FALSE(index.open(std::make_unique<Bytes>(bytes + "x"), stamp()));
}

// Every byte of the index changed in turn: the index is refused, or each
// lookup gives the object's answer or says that the index is damaged.
TEST(IniIndexTest, NoChangedByteGivesAWrongAnswer) {
  const IniFile file = sample();
  const std::string bytes = IniIndex::build(file, stamp());
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    for (unsigned char flip : {0x01, 0x80}) {
      std::string damaged = bytes;
      damaged[at] = static_cast<char>(damaged[at] ^ flip);
      IniIndex index;
      if (!index.open(std::make_unique<Bytes>(damaged), stamp())) continue;
      for (const Lookup& lookup : kLookups) {
        std::string_view expected, value;
        const IniIndex::Found expected_found = found_in(file, lookup, expected);
        const IniIndex::Found got = index.find(lookup.section, lookup.key, value);
        if (got == IniIndex::Found::damaged) continue;
        ASSERT_EQ(got, expected_found) << "byte " << at << ", " << lookup.key;
        ASSERT_EQ(value, expected) << "byte " << at << ", " << lookup.key;
      }
    }
  }
}

// The index file cut short while it is open (a cache cleaner emptying it):
// every lookup gives the object's answer or says that the index is damaged.
TEST(IniIndexTest, AFileCutWhileOpenGivesNoWrongAnswer) {
  const IniFile file = sample();
  const std::string bytes = IniIndex::build(file, stamp());
  for (std::size_t size : {std::size_t{0}, std::size_t{100}, bytes.size() / 2, bytes.size() - 1}) {
    auto cut = std::make_unique<Bytes>(bytes);
    Bytes& cut_file = *cut;
    IniIndex index;
    ASSERT_TRUE(index.open(std::move(cut), stamp()));
    cut_file.cut(size);
    for (const Lookup& lookup : kLookups) {
      std::string_view expected, value;
      const IniIndex::Found expected_found = found_in(file, lookup, expected);
      const IniIndex::Found got = index.find(lookup.section, lookup.key, value);
      if (got == IniIndex::Found::damaged) continue;
      EXPECT_EQ(got, expected_found) << size << ", " << lookup.key;
      EXPECT_EQ(value, expected) << size << ", " << lookup.key;
    }
  }
}

}  // namespace
}  // namespace tlumacz::host
