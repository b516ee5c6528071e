// Lookups in a large store file through its index in the user's cache: made
// by the process that first meets the file, used by later ones without
// loading it (they read only the lines that their lookups find), and never
// when the file has changed since or the index is damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "engine/documents.hpp"
#include "engine/tests/counting_file_system.hpp"
#include "engine/tests/stamp_file_systems.hpp"
#include "engine/tests/store_fixture.hpp"
#include "host/testing/testing.hpp"

namespace tlumacz::engine {
namespace {

using testing::CountingFileSystem;
using testing::StoreTest;

class StoreIndexTest : public StoreTest {
 protected:
  StoreIndexTest() { host::testing::set_environment("XDG_CACHE_HOME", &cache_dir_path); }
  ~StoreIndexTest() override { host::testing::set_environment("XDG_CACHE_HOME", nullptr); }

  // A language file large enough to get an index, last changed an hour ago.
  void write_language(std::string_view total) {
    std::string text = "[Ustawienia]\r\nJezyk=angielski\r\n[Faktura]\r\n";
    for (int i = 0; i < 10'000; ++i) text += "Pozycja numer " + std::to_string(i) + "=Line " + std::to_string(i) + "\r\n";
    text += "Razem=" + std::string(total) + "\r\n";
    write_store("angielski.ini", text);
    std::filesystem::last_write_time(store_file("angielski.ini"),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  }
  // A new engine, as a new process has: translates in the language.
  std::string translate_anew(std::string_view text) {
    host::ClassRegistry::process().reset_for_testing();
    return engine().translate("angielski", "Faktura", text);
  }
  // The index files, in the cache's folder "tlumacz".
  std::vector<std::string> cache_files() const {
    if (!host::testing::native_exists(cache_dir.file("tlumacz"))) return {};
    return host::testing::native_names(cache_dir.file("tlumacz"));
  }

  host::testing::TempDir cache_dir;
  std::string cache_dir_path = cache_dir.path();
};

// Store files last changed an hour before, as in a store in use.
class AgedStoreIndexTest : public StoreIndexTest {
 protected:
  testing::AgedStampFileSystem aged;
};

TEST_F(AgedStoreIndexTest, LaterProcessesLookUpWithoutLoadingTheFile) {
  write_language("Total");
  CountingFileSystem fs;
  EXPECT_EQ(translate_anew("Razem"), "Total");
  EXPECT_EQ(fs.reads, 0) << "read in parts for its index, not loaded";
  ASSERT_EQ(cache_files().size(), 1u) << "the index was made";
  fs.range_bytes = 0;
  EXPECT_EQ(translate_anew("Razem"), "Total");
  EXPECT_EQ(translate_anew("Pozycja numer 9999"), "Line 9999");
  EXPECT_EQ(fs.reads, 0);
  EXPECT_LT(fs.range_bytes, 1024u) << "only the lines found are read";
  // A phrase that the index lacks is recorded as missing, as ever.
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Nowa"), "Nowa");
  EXPECT_EQ(engine().aNotTranslated.phrases(), std::vector<std::string>{"Nowa"});
}

TEST_F(AgedStoreIndexTest, ChangesOfTheProcessAreSeenByItsLookups) {
  write_language("Total");
  EXPECT_EQ(translate_anew("Razem"), "Total");
  EXPECT_EQ(translate_anew("Razem"), "Total");
  engine().addTranslation("angielski", "Faktura", "Razem", "Sum");
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Razem"), "Sum");
  EXPECT_EQ(translate_anew("Razem"), "Sum") << "the saved file is newer than the index";
}

TEST_F(AgedStoreIndexTest, AnIndexOfAnotherVersionOfTheFileOrADamagedOneIsNotTrusted) {
  write_language("Total");
  EXPECT_EQ(translate_anew("Razem"), "Total");
  write_language("Grand total");
  EXPECT_EQ(translate_anew("Razem"), "Grand total");
  ASSERT_EQ(cache_files().size(), 1u);

  // Every byte of the index's entries zeroed: the lookup loads the file.
  const std::string index_path = cache_dir.file("tlumacz/" + cache_files()[0]);
  std::string bytes = host::testing::read_native(index_path);
  for (std::size_t at = bytes.size() / 2; at < bytes.size(); ++at) bytes[at] = 'x';
  host::testing::write_native(index_path, bytes);
  EXPECT_EQ(translate_anew("Razem"), "Grand total");
  EXPECT_EQ(translate_anew("Pozycja numer 9998"), "Line 9998") << "the index was made again";
}

// The index file cut short, emptied or deleted while an engine has it open
// (cache cleaners and sync tools do this): the engine lives on and answers
// right.
TEST_F(AgedStoreIndexTest, AnIndexCutUnderALiveEngineIsNotTrusted) {
  write_language("Total");
  EXPECT_EQ(translate_anew("Razem"), "Total");
  ASSERT_EQ(cache_files().size(), 1u);
  const std::string index_path = cache_dir.file("tlumacz/" + cache_files()[0]);
  for (std::uintmax_t size : {std::uintmax_t{0}, std::uintmax_t{4096}}) {
    EXPECT_EQ(translate_anew("Razem"), "Total") << "the index is open";
    std::filesystem::resize_file(index_path, size);
    EXPECT_EQ(engine().translate("angielski", "Faktura", "Pozycja numer 7777"), "Line 7777");
    EXPECT_EQ(engine().translate("angielski", "Faktura", "Pozycja numer 3"), "Line 3");
  }
  EXPECT_EQ(translate_anew("Razem"), "Total");
  std::filesystem::remove(index_path);
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Pozycja numer 12"), "Line 12");
}

// The store file written again in place (same file, offsets kept) under an
// engine that reads it through the index: the line before a phrase becomes a
// section line and the phrase's own line gets another text. The lookup gives
// the indexed file's text or the file's as it is now (where the phrase is in
// another document), never that line's new text.
TEST_F(AgedStoreIndexTest, AFileChangedInPlaceNeverAnswersWithAnotherLinesText) {
  write_language("Total");
  EXPECT_EQ(translate_anew("Razem"), "Total");
  EXPECT_EQ(translate_anew("Razem"), "Total") << "through the index";
  std::string text = host::testing::read_native(store_file("angielski.ini"));
  const std::string before = "Pozycja numer 4=Line 4\r\n", line = "Pozycja numer 5=Line 5\r\n";
  const std::size_t at = text.find(before + line);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, before.size() + line.size(), "[Inny]                \r\nPozycja numer 5=Xine 5\r\n");
  {
    std::ofstream in_place(store_file("angielski.ini"), std::ios::binary | std::ios::in | std::ios::out);
    in_place.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  const std::string got = engine().translate("angielski", "Faktura", "Pozycja numer 5");
  EXPECT_TRUE(got == "Line 5" || got == "Pozycja numer 5") << got;
}

// On a file system with coarse times, a file copied with its old
// modification time (cp -p) and then changed in place within the same tick
// keeps its whole stamp: the index made of the first bytes is not trusted
// for the second, since its stamp was not settled and the bytes differ.
TEST_F(StoreIndexTest, AFileChangedWithinATickOfCoarseTimesIsNeverAnsweredStale) {
  testing::CoarseStampFileSystem coarse;
  const auto copied = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  for (std::string_view total : {"Total", "Tutal"}) {
    write_language(total);
    std::filesystem::last_write_time(store_file("angielski.ini"), copied);
    EXPECT_EQ(translate_anew("Razem"), total);
    // A seal may follow at once too, where the two-second tick ends meanwhile.
    const std::vector<std::string> files = cache_files();
    const auto is_index = [](const std::string& name) { return !name.ends_with(".seal"); };
    EXPECT_EQ(std::count_if(files.begin(), files.end(), is_index), 1)
        << "indexed at once, with the hash of its bytes";
    EXPECT_EQ(translate_anew("Razem"), total);
  }
}

// An index made of a file changed lately is checked against the file's bytes
// until a process finds the stamp settled and seals it; later processes then
// trust it without reading the file.
TEST_F(StoreIndexTest, AnIndexOfAFileChangedLatelyIsCheckedThenSealed) {
  write_language("Total");
  {
    testing::EarlierClockFileSystem unsettled;
    EXPECT_EQ(translate_anew("Razem"), "Total");
    ASSERT_EQ(cache_files().size(), 1u);
    CountingFileSystem fs;
    EXPECT_EQ(translate_anew("Razem"), "Total");
    EXPECT_EQ(fs.reads, 0) << "the index was used";
    EXPECT_GT(fs.range_reads, 0) << "once the file's bytes were checked";
    EXPECT_EQ(cache_files().size(), 1u) << "not sealed while the stamp is not settled";
  }
  testing::LaterClockFileSystem later;
  EXPECT_EQ(translate_anew("Razem"), "Total");
  ASSERT_EQ(cache_files().size(), 2u) << "sealed";
  CountingFileSystem fs;
  EXPECT_EQ(translate_anew("Pozycja numer 3"), "Line 3");
  EXPECT_EQ(fs.reads, 0);
  EXPECT_LT(fs.range_bytes, 1024u) << "only the line found is read";
}

// The process that saves a large file writes its index at once, which the
// next process uses without loading the file.
TEST_F(StoreIndexTest, ASaveWritesTheIndexOfTheSavedFile) {
  write_language("Total");
  engine().addTranslation("angielski", "Faktura", "Razem", "Sum");
  ASSERT_FALSE(cache_files().empty());
  // Where the file system's times are fine, the saver waited a tick and
  // sealed the index too.
  const bool sealed = cache_files().size() == 2;
  CountingFileSystem fs;
  EXPECT_EQ(translate_anew("Razem"), "Sum");
  EXPECT_EQ(translate_anew("Pozycja numer 17"), "Line 17");
  EXPECT_EQ(fs.reads, 0);
  if (sealed) {
    EXPECT_LT(fs.range_bytes, 1024u) << "only the lines found are read";
  }
}

#ifndef _WIN32
// Anything but a plain file where an index belongs (a FIFO, which would
// block a reader, or a link, which a writer would write through) is never
// read nor written through: lookups load the file.
TEST_F(AgedStoreIndexTest, AFifoOrALinkWhereTheIndexBelongsIsLeftAlone) {
  write_language("Total");
  EXPECT_EQ(translate_anew("Razem"), "Total");
  ASSERT_EQ(cache_files().size(), 1u);
  const std::string index_path = cache_dir.file("tlumacz/" + cache_files()[0]);
  const std::string target = cache_dir.file("target");
  host::testing::write_native(target, "kept");
  for (bool fifo : {true, false}) {
    std::filesystem::remove(index_path);
    if (fifo) {
      ASSERT_EQ(mkfifo(index_path.c_str(), 0600), 0);
    } else {
      std::filesystem::create_symlink(target, index_path);
    }
    EXPECT_EQ(translate_anew("Razem"), "Total");
    EXPECT_EQ(translate_anew("Pozycja numer 5"), "Line 5");
    EXPECT_EQ(host::testing::read_native(target), "kept");
  }
  EXPECT_TRUE(std::filesystem::is_symlink(index_path));
}
#endif

#ifdef _WIN32
// A Windows program has neither XDG_CACHE_HOME nor, as a rule, HOME: the
// index is kept in the user's local application data.
TEST_F(AgedStoreIndexTest, OnWindowsTheIndexIsInTheLocalApplicationData) {
  std::optional<std::string> kept[2];
  const char* names[2] = {"HOME", "LOCALAPPDATA"};
  for (int i = 0; i < 2; ++i) {
    if (const char* old = std::getenv(names[i])) kept[i] = old;
  }
  host::testing::set_environment("XDG_CACHE_HOME", nullptr);
  host::testing::set_environment("HOME", nullptr);
  host::testing::set_environment("LOCALAPPDATA", &cache_dir_path);
  write_language("Total");
  EXPECT_EQ(translate_anew("Razem"), "Total");
  {
    CountingFileSystem fs;
    EXPECT_EQ(translate_anew("Pozycja numer 9999"), "Line 9999");
    EXPECT_EQ(fs.reads, 0) << "looked up in the index";
  }
  EXPECT_EQ(host::testing::native_names(cache_dir.file("tlumacz/cache")).size(), 1u);
  for (int i = 0; i < 2; ++i) host::testing::set_environment(names[i], kept[i] ? &*kept[i] : nullptr);
}
#endif

// A large structure file: the first process that records a phrase loads it
// and indexes it; later ones check their phrases against the index and the
// lines appended since, and append, without reading the file whole.
class StructureIndexTest : public StoreIndexTest {
 protected:
  StructureIndexTest() {
    write_store("angielski.ini", "[Ustawienia]\r\nJezyk=angielski\r\n");
    std::string text = "[Stary]\r\n";
    for (int i = 0; i < 10'000; ++i) text += "Stara fraza numer " + std::to_string(i) + "=?\r\n";
    text += "\r\n[Faktura]\r\nRazem=?\r\n";
    write_store("Struktura.ini", text);
  }
  // A new engine, as a new process has, prints the phrases in a batch.
  void print_anew(const std::vector<std::string>& phrases, std::string_view document = "Faktura") {
    host::ClassRegistry::process().reset_for_testing();
    engine().beginTranslation();
    for (const std::string& phrase : phrases) (void)engine().translate("angielski", document, phrase);
    engine().endTranslation();
  }
  // The same in this process.
  void print_again(const std::vector<std::string>& phrases) {
    engine().beginTranslation();
    for (const std::string& phrase : phrases) (void)engine().translate("angielski", "Faktura", phrase);
    engine().endTranslation();
  }
  host::IniFile on_disk() {
    host::IniFile file;
    file.trim = false;
    (void)file.load(store_file("Struktura.ini"));
    return file;
  }
};

TEST_F(StructureIndexTest, LaterProcessesRecordWithoutReadingTheFileWhole) {
  print_anew({"Pierwsza"});
  ASSERT_EQ(cache_files().size(), 1u) << "the index was made";
  CountingFileSystem fs;
  print_anew({"Druga", "Razem", "Pierwsza"});
  print_anew({"Trzecia", "Druga", "Stara fraza numer 7"}, "Stary");
  print_anew({"Trzecia", "Stara fraza numer 7", "Nowa"}, "Stary");
  EXPECT_EQ(fs.structure_reads, 0);
  const host::IniFile file = on_disk();
  EXPECT_EQ(file.browse("Faktura"), (std::vector<std::string>{"Razem", "Pierwsza", "Druga"}));
  EXPECT_EQ(file.size("Stary"), 10'003u);
  EXPECT_EQ(file.get("Stary", "Nowa"), "?");
  const std::string bytes = read_store("Struktura.ini");
  // The file's 10,004 lines, then "Pierwsza" and "Druga" under the last
  // section line, "[Stary]" again for "Trzecia" and "Druga", and "Nowa",
  // whose section the file's tail ends with.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 10'004 + 2 + 4 + 1);
}

// The documents of a language, listed before a printout (to warn of a
// mistyped document), come from the indexes that its lookups opened, as
// from the loaded files: sections in the files' order, a structure section
// without phrases only once the lines after the index give it one, the
// phrases of this process not yet written.
TEST_F(StructureIndexTest, DocumentsOfALanguageAreListedFromTheIndexesAsFromTheFiles) {
  std::string language = "[Ustawienia]\r\nJezyk=angielski\r\n[Faktura]\r\n";
  for (int i = 0; i < 10'000; ++i) language += "Pozycja numer " + std::to_string(i) + "=Line\r\n";
  write_store("angielski.ini", language + "[ Oferta ]\r\n");
  std::filesystem::last_write_time(store_file("angielski.ini"),
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  write_store("Struktura.ini", read_store("Struktura.ini") + "[Pusty]\r\n[Stary]\r\nRazem=?\r\n");
  print_anew({"Pierwsza"});
  {
    std::ofstream tail(store_file("Struktura.ini"), std::ios::binary | std::ios::app);
    tail << "[Nowy]\r\nX=?\r\n[Pusty]\r\nY=?\r\n";
  }
  host::ClassRegistry::process().reset_for_testing();
  engine().beginTranslation();
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Pozycja numer 7"), "Line");
  (void)engine().translate("angielski", "Zlecenie", "Nowa fraza");
  const std::vector<std::string> expected{"Faktura", "Oferta", "Stary", "Pusty", "Nowy", "Zlecenie"};
  {
    CountingFileSystem fs;
    EXPECT_EQ(languageDocuments("angielski"), expected);
    EXPECT_EQ(fs.reads, 0) << "no file read whole";
  }
  EXPECT_EQ(languageDocuments("angielski", SectionsFrom::loaded_files), expected);
  EXPECT_EQ(languageDocuments("angielski"), expected) << "the same once the files are loaded";
  engine().endTranslation();
}

// A printout that lists the documents first (no text of it was found)
// loads the structure file as its lookups would, so that it leaves the
// file's index for later processes.
TEST_F(StructureIndexTest, ListingTheDocumentsFirstStillLeavesTheStructureIndex) {
  host::ClassRegistry::process().reset_for_testing();
  (void)languageDocuments("angielski");
  print_again({"Pierwsza"});
  ASSERT_EQ(cache_files().size(), 1u) << "the index was made";
  CountingFileSystem fs;
  print_anew({"Druga"});
  EXPECT_EQ(fs.structure_reads, 0);
}

// A store root without an index, named by KatalogOsnowy after one with an
// index: that index never answers for it.
TEST_F(StructureIndexTest, AnotherStoreRootNeverUsesThisOnesIndex) {
  print_anew({"Pierwsza"});
  print_anew({"Druga"});  // this process reads the structure file through its index
  host::testing::TempDir other_dir;
  host::testing::make_native_dir(other_dir.file("Tlumaczenie"));
  const std::string other_structure = other_dir.file("Tlumaczenie/Struktura.ini");
  host::testing::write_native(other_structure, "[Stary]\r\nInna=?\r\n");
  host::set_public_variable("KatalogOsnowy", host::Value(other_dir.path()));
  engine().beginTranslation();
  (void)engine().translate("angielski", "Stary", "Stara fraza numer 7");
  (void)engine().translate("angielski", "Faktura", "Druga");
  engine().endTranslation();
  EXPECT_EQ(host::testing::read_native(other_structure),
            "[Stary]\r\nInna=?\r\nStara fraza numer 7=?\r\n\r\n[Faktura]\r\nDruga=?\r\n");
}

// Two store roots with large structure files, used in turn by one process:
// each is read through its own index and the phrases after what that
// covers, never through the other's.
TEST_F(StructureIndexTest, EachStoreRootReadsOnlyItsOwnIndex) {
  host::testing::TempDir other_dir;
  host::testing::make_native_dir(other_dir.file("Tlumaczenie"));
  const std::string other_structure = other_dir.file("Tlumaczenie/Struktura.ini");
  std::string text = "[Inny]\r\n";
  for (int i = 0; i < 10'000; ++i) text += "Inna fraza numer " + std::to_string(i) + "=?\r\n";
  host::testing::write_native(other_structure, text + "\r\n[Faktura]\r\nRazem=?\r\n");
  host::set_public_variable("KatalogOsnowy", host::Value(other_dir.path()));
  print_anew({"Zerowa"});
  host::set_public_variable("KatalogOsnowy", host::Value(dir.path()));
  print_anew({"Pierwsza"});
  ASSERT_EQ(cache_files().size(), 2u) << "each store file got its index";
  print_anew({"Druga"});  // this process reads the structure file through its index

  host::set_public_variable("KatalogOsnowy", host::Value(other_dir.path()));
  {
    CountingFileSystem fs;
    engine().beginTranslation();
    (void)engine().translate("angielski", "Faktura", "Czwarta");
    (void)engine().translate("angielski", "Stary", "Stara fraza numer 7");
    engine().endTranslation();
    EXPECT_EQ(fs.structure_reads, 0) << "read through its own index";
  }
  host::IniFile other;
  other.trim = false;
  (void)other.load(other_structure);
  EXPECT_EQ(other.get("Faktura", "Czwarta"), "?");
  EXPECT_EQ(other.get("Stary", "Stara fraza numer 7"), "?");

  host::set_public_variable("KatalogOsnowy", host::Value(dir.path()));
  print_again({"Pierwsza", "Druga", "Trzecia"});
  const std::string bytes = read_store("Struktura.ini");
  for (const char* phrase : {"Pierwsza=?", "Druga=?"}) {
    EXPECT_EQ(bytes.find(phrase), bytes.rfind(phrase)) << phrase << " recorded once";
  }
  EXPECT_EQ(on_disk().get("Faktura", "Trzecia"), "?");
  EXPECT_EQ(on_disk().get("Faktura", "Czwarta"), "");
}

TEST_F(StructureIndexTest, AFileReplacedOrChangedBeforeItsEndIsReadWhole) {
  print_anew({"Pierwsza"});
  // Replaced: another file at the path, which lacks "Pierwsza".
  std::string text = read_store("Struktura.ini");
  const std::size_t at = text.find("Pierwsza=?\r\n");
  ASSERT_NE(at, std::string::npos);
  text.erase(at, 12);
  write_store("Nowa.tmp", text);
  std::filesystem::rename(store_file("Nowa.tmp"), store_file("Struktura.ini"));
  print_anew({"Pierwsza"});
  EXPECT_EQ(on_disk().get("Faktura", "Pierwsza"), "?");

  // Changed in place where the indexed file ended ("Razem" is no longer
  // there), and grown: the index is not trusted.
  print_anew({"Druga"});
  {
    std::fstream file(store_file("Struktura.ini"), std::ios::in | std::ios::out | std::ios::binary);
    const std::string bytes = read_store("Struktura.ini");
    file.seekp(static_cast<std::streamoff>(bytes.find("Razem=?")));
    file.write("Rxzem", 5);
    file.seekp(0, std::ios::end);
    file.write("Dalsza=?\r\n", 10);
  }
  CountingFileSystem fs;
  print_anew({"Razem", "Dalsza"});
  EXPECT_EQ(fs.structure_reads, 1) << "read whole";
  const host::IniFile file = on_disk();
  EXPECT_EQ(file.browse("Faktura"),
            (std::vector<std::string>{"Rxzem", "Pierwsza", "Druga", "Dalsza", "Razem"}));
}

}  // namespace
}  // namespace tlumacz::engine
