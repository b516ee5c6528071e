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
  write_store("angielski.ini",
              "[Ustawienia]\r\nJ\xa9zyk=angielski\r\n[Faktura]\r\nB=b\r\n[Zam\xa2wienie]\r\n");
  // Names are trimmed, as every lookup trims a document; a blank one names none.
  write_store("niemiecki.ini", "[Ustawienia]\r\n[Wz]\r\nD=d\r\n[ Paragon ]\r\n[\"  \"]\r\n");
  write_store("Bazowe/czeski.ini", "[Oferta]\r\nE=e\r\n");
  EXPECT_EQ(storeDocuments(), (Documents{"Faktura", "Paragon", "Ustawienia", "Wz", "Zam\xa2wienie"}));
}

TEST_F(DocumentsTest, DocumentsOfALanguageInFileOrderOnce) {
  write_store("angielski.ini",
              "[Ustawienia]\r\nJ\xa9zyk=angielski\r\n[Wz]\r\nB=b\r\n[ Faktura]\r\n[\" \"]\r\n");
  write_store("Bazowe/angielski.ini", "[Ustawienia]\r\n[Oferta]\r\nE=e\r\n[Faktura ]\r\n");
  write_store("Struktura.ini", "[Paragon]\r\nA=\r\n[Wz]\r\n[Ustawienia]\r\nC=\r\n");
  write_store("niemiecki.ini", "[Zam\xa2wienie]\r\n");
  EXPECT_EQ(languageDocuments(" angielski "),
            (Documents{"Wz", "Faktura", "Oferta", "Paragon", "Ustawienia"}));
  // Without a language file or a default file: the structure file's alone,
  // where a section without phrases ([Wz]) names no document.
  EXPECT_EQ(languageDocuments("czeski"), (Documents{"Paragon", "Ustawienia"}));
}

}  // namespace
}  // namespace tlumacz::engine
