// The command reads each store file once per process, however often it asks
// about a language: through the engine's file cache.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "cli/phrase_rows.hpp"
#include "cli/status.hpp"
#include "cli/store_view.hpp"
#include "host/class_registry.hpp"
#include "host/environment.hpp"
#include "host/testing/testing.hpp"

namespace tlumacz::cli {
namespace {

// Counts the reads of each store file, by its path in the store.
class CountingReads : public host::testing::FaultyFileSystem {
 public:
  host::Status read_file(std::string_view path, std::string& content) override {
    // The key starts after the 11 letters of "Tlumaczenie" and one separator, so a path ending in
    // Tlumaczenie\Bazowe\angielski.ini counts as Bazowe\angielski.ini. The count goes up before
    // the read, so a failed read is counted too.
    ++reads[std::string(path.substr(path.find("Tlumaczenie") + 12))];
    return FaultyFileSystem::read_file(path, content);
  }
  std::map<std::string, int> reads;
};

TEST(CommandFileReads, EachStoreFileIsReadOncePerProcess) {
  host::testing::TempDir dir;
  host::testing::make_native_dir(dir.file("Tlumaczenie/Bazowe"));
  host::testing::write_native(dir.file("Tlumaczenie/angielski.ini"),
                              "[Faktura]\r\nRazem=Total\r\n\r\n[Paragon]\r\nRazem=Total\r\n");
  host::testing::write_native(dir.file("Tlumaczenie/niemiecki.ini"), "[Faktura]\r\nRazem=Summe\r\n");
  host::testing::write_native(dir.file("Tlumaczenie/Bazowe/angielski.ini"), "[Oferta]\r\nA=B\r\n");
  host::testing::write_native(dir.file("Tlumaczenie/Struktura.ini"), "[Faktura]\r\nUwagi=?\r\n");
  // The registry belongs to the whole process. Resetting it before and after keeps the state of
  // one test out of the next.
  host::ClassRegistry::process().reset_for_testing();
  host::set_public_variable("KatalogOsnowy", host::Value(dir.path()));
  CountingReads fs;
  // The second round asks the same questions again, so a file that was not kept from the first
  // would reach a count of 2. Both languages also share Struktura.ini, which must still be read
  // once.
  for (int round = 0; round < 2; ++round) {
    for (const char* language : {"angielski", "niemiecki"}) {
      ASSERT_TRUE(has_language_file(language));
      require_language_file(language);
      for (const std::string& document : documents_of(language)) {
        EXPECT_FALSE(phrase_rows(language, document).empty()) << language << " " << document;
      }
    }
  }
  // Whole maps are compared, so a read of a file not listed here fails the test as well, for
  // instance a default file for niemiecki, which has none.
  const std::map<std::string, int> once = {
      {"Struktura.ini", 1}, {"angielski.ini", 1}, {"Bazowe\\angielski.ini", 1}, {"niemiecki.ini", 1}};
  EXPECT_EQ(fs.reads, once);
  host::ClassRegistry::process().reset_for_testing();
}

bool operator==(const Coverage& a, const Coverage& b) {
  return a.translated == b.translated && a.default_only == b.default_only && a.missing == b.missing;
}

// The report's counts straight from the engine are those of the rows.
TEST(CommandFileReads, CoverageFromTheEngineIsThatOfTheRows) {
  host::testing::TempDir dir;
  host::testing::make_native_dir(dir.file("Tlumaczenie/Bazowe"));
  // The three files mix the awkward cases: an empty value, a quoted phrase with a leading space
  // beside the same word without it, and question marks. Znak is in both the language file and the
  // structure, Pytanie in both the default file and the structure.
  host::testing::write_native(dir.file("Tlumaczenie/angielski.ini"),
                              "[Faktura]\r\nRazem=Total\r\nPusty=\r\n\" Spacja\"=\r\nZnak=?\r\n");
  host::testing::write_native(dir.file("Tlumaczenie/Bazowe/angielski.ini"),
                              "[Faktura]\r\nSpacja=?\r\nDomy\x98lny=Default\r\nPytanie=?\r\n");
  host::testing::write_native(dir.file("Tlumaczenie/Struktura.ini"),
                              "[Faktura]\r\nPytanie=?\r\nNowy=?\r\nZnak=?\r\n");
  host::ClassRegistry::process().reset_for_testing();
  host::set_public_variable("KatalogOsnowy", host::Value(dir.path()));
  const Coverage rows = count_listing(phrase_rows("angielski", "Faktura"));
  EXPECT_TRUE(coverage_of("angielski", "Faktura") == rows);
  // Fixed numbers besides the comparison, since two counts that are wrong in the same way would
  // still be equal.
  EXPECT_EQ(rows.translated, 2);
  EXPECT_EQ(rows.default_only, 3);
  EXPECT_EQ(rows.missing, 2);
  host::ClassRegistry::process().reset_for_testing();
}

}  // namespace
}  // namespace tlumacz::cli
