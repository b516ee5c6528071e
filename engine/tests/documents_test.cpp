/*
 * Checks that storeDocuments collects section names from the structure file and the language files
 * into one sorted list without repeats, and that a store with nothing to read gives an empty list.
 * Each test lays out its files through the fixture and compares the whole list.
 */
#include <gtest/gtest.h>

#include "engine/documents.hpp"
#include "engine/tests/store_fixture.hpp"

namespace tlumacz::engine {
namespace {

using Documents = std::vector<std::string>;

class DocumentsTest : public testing::StoreTest {};

TEST_F(DocumentsTest, EmptyOrMissingStoreKnowsNoDocument) {
  EXPECT_EQ(storeDocuments(), Documents{});
  host::set_public_variable("KatalogOsnowy", host::Value(dir.file("missing")));
  EXPECT_EQ(storeDocuments(), Documents{});
}

TEST_F(DocumentsTest, SectionsOfTheStructureAndLanguageFilesSortedOnce) {
  // "Ustawienia" is a language file's own section, but a document where the
  // structure file has it.
  write_store("Struktura.ini", "[Paragon]\r\nA=\r\n[Faktura]\r\nB=\r\n[Ustawienia]\r\nC=\r\n");
  // Faktura is in the structure file too and must come out once; the last section has no key and
  // still counts.
  write_store("angielski.ini",
              "[Ustawienia]\r\nJ\xa9zyk=angielski\r\n[Faktura]\r\nB=b\r\n[Zam\xa2wienie]\r\n");
  write_store("niemiecki.ini", "[Ustawienia]\r\n[Wz]\r\nD=d\r\n[Paragon]\r\n");
  // Oferta stands only in a default file, so its absence from the expected list shows that Bazowe
  // adds no document.
  write_store("Bazowe/czeski.ini", "[Oferta]\r\nE=e\r\n");
  EXPECT_EQ(storeDocuments(), (Documents{"Faktura", "Paragon", "Ustawienia", "Wz", "Zam\xa2wienie"}));
}

}  // namespace
}  // namespace tlumacz::engine
