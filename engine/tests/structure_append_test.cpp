// Recording missed phrases by appending to the structure file: the bytes stay
// those of a whole save where the order allows, every reader sees the same
// phrases where it does not, and the file is compacted, merged with other
// processes' phrases and kept whole on the way.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/tests/store_fixture.hpp"
#include "host/ini_file.hpp"
#include "host/testing/testing.hpp"

namespace tlumacz::engine {
namespace {

using testing::StoreTest;

class StructureAppendTest : public StoreTest {
 protected:
  StructureAppendTest() { write_store("angielski.ini", "[Ustawienia]\r\nJ\xa9zyk=angielski\r\n"); }

  void miss(std::string_view document, std::string_view phrase) {
    EXPECT_EQ(engine().translate("angielski", document, phrase), phrase);
  }
  host::IniFile on_disk() {
    host::IniFile file;
    file.trim = false;
    (void)file.load(store_file("Struktura.ini"));
    return file;
  }
  // What a whole save of the file as it is on disk now would write.
  std::string saved_whole() { return on_disk().save_to_string(); }
};

// A phrase of the last section, or of a new one, is appended as a whole save
// would write it.
TEST_F(StructureAppendTest, PhrasesInFileOrderGiveTheBytesOfAWholeSave) {
  write_store("Struktura.ini", "[Faktura]\r\nStary=?\r\n");
  miss("Faktura", "Pierwszy");
  miss("Faktura", "Drugi");
  miss("Paragon", "Trzeci");
  miss("Paragon", " spacja na pocz\xa5tku");
  miss("Nowy=dokument", "Czwarty");
  EXPECT_EQ(read_store("Struktura.ini"),
            "[Faktura]\r\nStary=?\r\nPierwszy=?\r\nDrugi=?\r\n\r\n"
            "[Paragon]\r\nTrzeci=?\r\n\" spacja na pocz\xa5tku\"=?\r\n\r\n"
            "[Nowy=dokument]\r\nCzwarty=?\r\n");
}

// A phrase of an earlier section comes under its section line again: every
// reader gets the same sections, keys and order as from a whole save.
TEST_F(StructureAppendTest, PhraseOfAnEarlierSectionReadsAsAWholeSave) {
  write_store("Struktura.ini", "[Faktura]\r\nStary=?\r\n\r\n[Paragon]\r\nP=?\r\n");
  miss("Paragon", "P2");
  miss("Faktura", "Nowy");
  miss("Faktura", "Nowszy");
  const std::string bytes = read_store("Struktura.ini");
  EXPECT_EQ(bytes,
            "[Faktura]\r\nStary=?\r\n\r\n[Paragon]\r\nP=?\r\nP2=?\r\n\r\n"
            "[Faktura]\r\nNowy=?\r\nNowszy=?\r\n");
  EXPECT_EQ(saved_whole(),
            "[Faktura]\r\nStary=?\r\nNowy=?\r\nNowszy=?\r\n\r\n[Paragon]\r\nP=?\r\nP2=?\r\n");
  const auto rows = engine().translate("angielski", "Faktura");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].phrase, "Nowy");
}

// Repeated sections are compacted away now and then, by a whole save.
TEST_F(StructureAppendTest, RepeatedSectionsAreCompactedByAWholeSave) {
  write_store("Struktura.ini", "[A]\r\nx=?\r\n\r\n[B]\r\ny=?\r\n");
  bool compacted = false;
  for (int i = 0; i < 4000 && !compacted; ++i) {
    miss(i % 2 ? "A" : "B", "Fraza numer " + std::to_string(i));
    compacted = i > 10 && read_store("Struktura.ini") == saved_whole();
  }
  EXPECT_TRUE(compacted);
  EXPECT_EQ(on_disk().size("A") + on_disk().size("B"), engine().translate("angielski", "A").size() +
                                                            engine().translate("angielski", "B").size());
}

// Printouts in processes of their own, alternating two documents, each
// append one phrase under a repeated section line: the repeats that all of
// them left are counted, and one of them saves the file whole.
TEST_F(StructureAppendTest, SectionsRepeatedByOtherProcessesAreCompacted) {
  write_store("Struktura.ini", "[A]\r\nx=?\r\n\r\n[B]\r\ny=?\r\n");
  bool compacted = false;
  for (int i = 0; i < 2000 && !compacted; ++i) {
    host::ClassRegistry::process().reset_for_testing();  // a process of its own
    miss(i % 2 ? "A" : "B", "Fraza numer " + std::to_string(i));
    compacted = i > 10 && read_store("Struktura.ini") == saved_whole();
  }
  EXPECT_TRUE(compacted);
}

// Four printers of the same new phrases at once each appended them (as
// none saw the others' lines in time): the next printout's write saves the
// file whole, with each phrase once.
TEST_F(StructureAppendTest, PhrasesRecordedByFourPrintersAtOnceAreLeftOnce) {
  std::string bytes = "[Faktura]\r\nStary=?\r\n";
  for (int printer = 0; printer < 4; ++printer) {
    bytes += "\r\n[Faktura]\r\n";
    for (int i = 0; i < 500; ++i) bytes += "Wsp\xa2lna fraza numer " + std::to_string(i) + "=?\r\n";
  }
  write_store("Struktura.ini", bytes);
  miss("Faktura", "Nowa");
  const std::string after = read_store("Struktura.ini");
  EXPECT_EQ(after, saved_whole());
  EXPECT_EQ(on_disk().size("Faktura"), 502u);
  std::size_t lines = 0;
  for (std::size_t at = after.find("numer 7=?"); at != std::string::npos; at = after.find("numer 7=?", at + 1)) ++lines;
  EXPECT_EQ(lines, 1u);
}

// Another process's phrases stay: when it has appended to the file since,
// the next phrase goes after its lines, under its own section line, and the
// file is not read again.
TEST_F(StructureAppendTest, FileAppendedToByAnotherProcessGetsTheSectionLineAgain) {
  write_store("Struktura.ini", "[Faktura]\r\nStary=?\r\n");
  miss("Faktura", "Pierwszy");
  host::testing::write_native(store_file("Struktura.ini"),
                              read_store("Struktura.ini") + "\r\n[Obcy]\r\nZ innego=?\r\n");
  miss("Faktura", "Drugi");
  EXPECT_EQ(read_store("Struktura.ini"),
            "[Faktura]\r\nStary=?\r\nPierwszy=?\r\n\r\n[Obcy]\r\nZ innego=?\r\n"
            "\r\n[Faktura]\r\nDrugi=?\r\n");
  EXPECT_EQ(on_disk().browse("Faktura"), (std::vector<std::string>{"Stary", "Pierwszy", "Drugi"}));
}

// A crash in the middle of an append leaves a line that no reader takes for
// a phrase; the next phrase saves the file whole without it.
TEST_F(StructureAppendTest, TornAppendIsDroppedByTheNextSave) {
  write_store("Struktura.ini", "[Faktura]\r\nStary=?\r\n");
  miss("Faktura", "Pierwszy");
  host::testing::write_native(store_file("Struktura.ini"), read_store("Struktura.ini") + "Urwa");
  EXPECT_EQ(on_disk().size("Faktura"), 2u);
  miss("Faktura", "Drugi");
  EXPECT_EQ(read_store("Struktura.ini"), "[Faktura]\r\nStary=?\r\nPierwszy=?\r\nDrugi=?\r\n");
}

// A file put in its place (written elsewhere and renamed over it) is not
// appended to, even when its size is the same: the next phrase merges.
TEST_F(StructureAppendTest, ReplacedFileIsSavedWholeAgain) {
  miss("Faktura", "Pierwszy");
  const std::string before = read_store("Struktura.ini");
  host::testing::write_native(store_file("Nowa.tmp"), "[Faktura]\r\nInn=?\r\n[B]\r\n");
  ASSERT_EQ(read_store("Nowa.tmp").size(), before.size());
  std::filesystem::rename(store_file("Nowa.tmp"), store_file("Struktura.ini"));  // also over a file on Windows
  miss("Faktura", "Drugi");
  EXPECT_EQ(read_store("Struktura.ini"), "[Faktura]\r\nInn=?\r\nDrugi=?\r\n\r\n[B]\r\n");
}

// Inside a batch the phrases are written a few dozen at a time, every one
// by the end of the batch, in the order met; the end of the engine (as of
// the process) writes those of a batch that was not ended.
TEST_F(StructureAppendTest, PhrasesOfABatchAreWrittenByItsEnd) {
  write_store("Struktura.ini", "[Faktura]\r\nStary=?\r\n");
  engine().beginTranslation();
  std::vector<std::string> expected = {"Stary"};
  for (int i = 0; i < 100; ++i) {
    expected.push_back("Fraza " + std::to_string(i));
    miss("Faktura", expected.back());
  }
  const std::size_t written = on_disk().size("Faktura");
  EXPECT_GE(written, 1u + 100 - 64) << "at most 64 phrases wait";
  EXPECT_LT(written, 1u + 100) << "phrases are not written one by one";
  engine().endTranslation();
  EXPECT_EQ(on_disk().browse("Faktura"), expected);
  EXPECT_EQ(read_store("Struktura.ini"), saved_whole());

  engine().beginTranslation();
  miss("Paragon", "Niezapisana");
  EXPECT_EQ(on_disk().size("Paragon"), 0u);
  host::ClassRegistry::process().reset_for_testing();
  EXPECT_EQ(on_disk().get("Paragon", "Niezapisana"), "?");
}

}  // namespace
}  // namespace tlumacz::engine
