// Which files of the store a language name reaches, and store files that an
// editor or the user made: a byte-order mark, a FIFO.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include "engine/tests/store_fixture.hpp"
#include "host/charset.hpp"
#include "host/ini_file.hpp"
#include "host/testing/testing.hpp"

namespace tlumacz::engine {
namespace {

using testing::StoreTest;

// The fixture fixes the host charset to UTF-8, so that the names in these tests mean the same
// whatever charset the machine uses, and gives each test a store with one structure file and one
// language file.
class Utf8Store : public StoreTest {
 protected:
  // The old charset is saved in the initializer, before the body changes it. The destructor puts
  // it back, since the setting outlives the fixture and would reach later tests.
  Utf8Store() : saved_(host::host_charset()) {
    host::set_host_charset(host::Charset::utf8);
    write_store("Struktura.ini", kStructure);
    write_store("angielski.ini", "[Faktura]\r\nRazem=Total\r\n");
  }
  ~Utf8Store() override { host::set_host_charset(saved_); }
  static constexpr std::string_view kStructure = "[Faktura]\r\nStary=?\r\n";

 private:
  host::Charset saved_;
};

// Every spelling that the file system resolves to Struktura.ini.
TEST_F(Utf8Store, StructureFileIsReachedUnderNoSpelling) {
  // These two differ from the file's name only in case and in the blanks around it.
  std::vector<std::string> spellings = {"Struktura", " STRUKTURA "};
#if !defined(_WIN32)
  // Full case folding; Windows compares names by its upper-case table, in
  // which these are other names.
  spellings.insert(spellings.end(), {"\xC5\xBFtruktura" /* long s */, "Stru\xE2\x84\xAAtura" /* Kelvin sign */,
                                     "\xC5\xBF" "TRU\xE2\x84\xAA" "TURA"});
#endif
  for (const std::string& name : spellings) {
    // Cleared for each spelling, so that the count below covers this spelling's calls alone.
    messages.failures.clear();
    EXPECT_FALSE(engine().addLanguage(name)) << name;
    engine().addTranslation(name, "Faktura", "Stary", "Old");
    EXPECT_FALSE(engine().updateTranslations(name, std::vector<TranslationChange>{{"Faktura", "Stary", "x"}}))
        << name;
    // A refused name gives the phrase back. Had the structure file been read as a language, the
    // answer would be its value, "?".
    EXPECT_EQ(engine().translate(name, "Faktura", "Stary"), "Stary") << name;
    EXPECT_TRUE(engine().translate(name, "Faktura").empty()) << name;
    EXPECT_FALSE(engine().deleteLanguage(name)) << name;
    EXPECT_EQ(messages.failures.size(), 3u) << name;  // add, the listing's add, delete
    // Stops the test here if the file is gone, before its bytes are compared.
    ASSERT_TRUE(store_has("Struktura.ini")) << name;
    EXPECT_EQ(read_store("Struktura.ini"), kStructure) << name;
  }
}

TEST_F(Utf8Store, ListingLeavesOutWhatNoLanguageNameReaches) {
  for (const char* file : {"Struktura .ini", " .ini", ".ini", "*.ini", "a?b.ini", "x|y.ini",
                           "k<l>.ini", "cudzy\"s.ini", "con.ini", "niemiecki.ini"}) {
    // The files are empty, yet "niemiecki" is expected in the list: a language needs no content to
    // be listed.
    write_store(file, "");
  }
#if !defined(_WIN32)  // on Windows another name, as above
  write_store("\xC5\xBFtruktura.ini", "");
#endif
  EXPECT_EQ(engine().getLanguages(), (std::vector<std::string>{"angielski", "niemiecki"}));
}

TEST_F(Utf8Store, NamesTheHostPlatformCannotHoldAreRefused) {
  host::testing::FaultyFileSystem fs;
  for (const char* name : {"*", "a?b", "cudzy\"s", "k<l", "k>l", "x|y", "", "   "}) {
    messages.failures.clear();
    EXPECT_FALSE(engine().addLanguage(name)) << '"' << name << '"';
    EXPECT_FALSE(engine().deleteLanguage(name)) << '"' << name << '"';
    EXPECT_EQ(messages.failures.size(), 2u) << '"' << name << '"';
  }
  // The sixteen refused calls must fail before anything is written or deleted, not after an
  // attempt that the file system turns down.
  EXPECT_EQ(fs.writes + fs.deletes, 0);
  // The name that an empty or blank language would give once the extension is added.
  EXPECT_FALSE(store_has(".ini"));
  EXPECT_FALSE(store_has("*.ini"));
}

TEST_F(StoreTest, ByteOrderMarkLosesNoSectionAndIsWrittenBack) {
  // If the mark counted as part of the first line, that line would not start with a bracket, and
  // "Razem" would belong to no section.
  write_store("angielski.ini", "\xEF\xBB\xBF[Faktura]\r\nRazem=Total\r\n\r\n[Paragon]\r\nSuma=Sum\r\n");
  write_store("Struktura.ini", "\xEF\xBB\xBF[Faktura]\r\nStary=?\r\n");
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Razem"), "Total");
  engine().addTranslation("angielski", "Paragon", "Data", "Date");
  EXPECT_EQ(read_store("angielski.ini"),
            "\xEF\xBB\xBF[Faktura]\r\nRazem=Total\r\n\r\n[Paragon]\r\nSuma=Sum\r\nData=Date\r\n");
  // A phrase without a translation comes back unchanged and is recorded under its document as
  // "Nowy=?", which the next check finds in the file.
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Nowy"), "Nowy");
  EXPECT_EQ(read_store("Struktura.ini"), "\xEF\xBB\xBF[Faktura]\r\nStary=?\r\nNowy=?\r\n");
}

#if !defined(_WIN32)  // FIFOs are POSIX
// A FIFO in place of a store file: nothing waits for it, nothing replaces it.
class FifoStoreTest : public StoreTest {
 protected:
  FifoStoreTest() {
    alarm(20);  // a hang fails the test instead of stopping the run
    write_store("angielski.ini", "[Faktura]\r\nRazem=Total\r\n");
  }
  // Cancels the pending alarm, which would otherwise go off during a later test of the same
  // process.
  ~FifoStoreTest() override { alarm(0); }
  // The name must be free, as mkfifo fails on an existing one. A failed ASSERT leaves only this
  // helper, and the calling test goes on.
  void make_fifo(std::string_view relative) {
    ASSERT_EQ(mkfifo(store_file(relative).c_str(), 0666), 0) << relative;
  }
  // lstat looks at the entry without opening it; opening a FIFO to read would wait for a writer.
  bool is_fifo(std::string_view relative) {
    struct stat info;
    return lstat(store_file(relative).c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
  }
};

TEST_F(FifoStoreTest, StructureFileThatIsAFifoIsNeitherReadNorReplaced) {
  make_fifo("Struktura.ini");
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Razem"), "Total");
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Nowy"), "Nowy");
  // The phrase is still kept in memory as not translated, though the structure file cannot take
  // it.
  EXPECT_EQ(engine().aNotTranslated.phrases(), std::vector<std::string>{"Nowy"});
  EXPECT_TRUE(is_fifo("Struktura.ini"));
}

TEST_F(FifoStoreTest, LanguageFileThatIsAFifoIsNeitherReadNorReplaced) {
  make_fifo("czeski.ini");
  EXPECT_EQ(engine().translate("czeski", "Faktura", "Razem"), "Razem");
  engine().addTranslation("czeski", "Faktura", "Razem", "Celkem");
  EXPECT_FALSE(engine().addLanguage("czeski"));
  // Nothing is cleared in this test, so the single message covers the lookup, addTranslation and
  // addLanguage together.
  EXPECT_EQ(messages.failures.size(), 1u);
  EXPECT_TRUE(engine().translate("czeski", "Faktura").empty());
  EXPECT_TRUE(is_fifo("czeski.ini"));
  EXPECT_EQ(engine().getLanguages(), std::vector<std::string>{"angielski"});
}

TEST_F(FifoStoreTest, LanguageFileReplacedByAFifoAfterLoadingIsNotReplaced) {
  // This lookup loads the file, so that the engine already holds its content when the FIFO takes
  // its place.
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Razem"), "Total");
  ASSERT_EQ(unlink(store_file("angielski.ini").c_str()), 0);
  make_fifo("angielski.ini");
  engine().addTranslation("angielski", "Faktura", "Nowy", "New");
  EXPECT_EQ(messages.failures.size(), 1u);
  EXPECT_TRUE(is_fifo("angielski.ini"));
  // The answer would be "New" if the change had stayed in memory after its save failed.
  EXPECT_EQ(engine().translate("angielski", "Faktura", "Nowy"), "Nowy") << "memory as it was";
}
#endif

}  // namespace
}  // namespace tlumacz::engine
