// The command reads each store file once per process, however often it asks
// about a language: through the engine's file cache.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "cli/phrase_rows.hpp"
#include "cli/store_view.hpp"
#include "host/class_registry.hpp"
#include "host/environment.hpp"
#include "host/testing/testing.hpp"
#include "tlumacz/store.hpp"

namespace tlumacz::cli {
namespace {

// Counts the reads of each store file, by its path in the store.
class CountingReads : public host::testing::FaultyFileSystem {
 public:
  host::Status read_file(std::string_view path, std::string& content) override {
    // The offset 12 skips the 11 letters of the folder name and one separator, so a path ending in
    // Tlumaczenie\Bazowe\angielski.ini is counted as Bazowe\angielski.ini. The path has to contain
    // the folder name.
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
  // The registry belongs to the process, so it is reset before the reads are counted and again at
  // the end, for the sake of other tests.
  host::ClassRegistry::process().reset_for_testing();
  host::set_public_variable("KatalogOsnowy", host::Value(dir.path()));
  // Made after the store files are written, and passed to nothing: constructing it is enough for
  // the reads to be counted.
  CountingReads fs;
  // The second round asks the same questions again and must add no reads.
  for (int round = 0; round < 2; ++round) {
    for (const char* language : {"angielski", "niemiecki"}) {
      ASSERT_TRUE(store::hasLanguageFile(language));
      require_language_file(language);
      for (const std::string& document : store::languageDocuments(language)) {
        EXPECT_FALSE(phrase_rows(language, document).empty()) << language << " " << document;
      }
    }
  }
  // The whole map is compared, so an attempt to read Bazowe\niemiecki.ini, which does not exist,
  // would fail the test as well.
  const std::map<std::string, int> once = {
      {"Struktura.ini", 1}, {"angielski.ini", 1}, {"Bazowe\\angielski.ini", 1}, {"niemiecki.ini", 1}};
  EXPECT_EQ(fs.reads, once);
  host::ClassRegistry::process().reset_for_testing();
}

}  // namespace
}  // namespace tlumacz::cli
