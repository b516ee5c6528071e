// The language list generator and the fillers of the language and
// dictionary tables.
#include <gtest/gtest.h>

#include "pickers/jezyk_generator.hpp"
#include "pickers/table_fillers.hpp"
#include "pickers/tests/pickers_fixture.hpp"

namespace tlumacz::pickers {
namespace {

using Names = std::vector<std::string>;

class GeneratorTest : public testing::PickersTest {
 protected:
  GeneratorTest() {
    write_store("Struktura.ini", "[Faktura]\r\nRazem=\r\n");
    write_store("polski.ini", "[Ustawienia]\r\n[Paragon]\r\n");
    write_store("niemiecki.ini", "");
  }
  host::Tables& tables = host::Tables::process();
};

TEST_F(GeneratorTest, AppendsTheStoreLanguagesInOrderAndTwiceWhenCalledTwice) {
  ASSERT_TRUE(tables.select("JEZYK"));
  JezykGenerator();
  EXPECT_EQ(records("JEZYK"), (Names{"angielski", "niemiecki", "polski"}));
  // The last appended record stays current, so the second run continues after it.
  EXPECT_EQ(tables.current()->current, 3u);
  JezykGenerator();
  EXPECT_EQ(records("JEZYK"),
            (Names{"angielski", "niemiecki", "polski", "angielski", "niemiecki", "polski"}));
}

TEST_F(GeneratorTest, FillsTheCurrentTableWhateverItIs) {
  ASSERT_TRUE(tables.select("JEZYKS"));
  JezykGenerator();
  EXPECT_EQ(records("JEZYK"), Names{});
  // The dictionary table has no field JEZYK: its records stay empty.
  EXPECT_EQ(records("JEZYKS"), (Names{"", "", ""}));
}

TEST_F(GeneratorTest, FillersMirrorTheStoreAfreshAndKeepTheCurrentTable) {
  install_table_fillers();
  // stary has no file in the store, so it must vanish when the filler empties the table.
  set_records("JEZYK", {"stary"});
  ASSERT_TRUE(tables.select("JEZYKS"));
  tables.run_fillers();
  EXPECT_EQ(records("JEZYK"), (Names{"angielski", "niemiecki", "polski"}));
  EXPECT_EQ(records("JEZYKS"), (Names{"Faktura", "Paragon"}));
  // The fillers need their own table current while they run; the selection made before has to come
  // back afterwards.
  EXPECT_EQ(tables.current_number(), tables.number_of("JEZYKS"));

  // One new file changes both tables: its name adds the language czeski and its section adds the
  // document Oferta, each in sorted place.
  write_store("czeski.ini", "[Oferta]\r\n");
  tables.refill("JEZYK");
  tables.refill("JEZYKS");
  EXPECT_EQ(records("JEZYK"), (Names{"angielski", "czeski", "niemiecki", "polski"}));
  EXPECT_EQ(records("JEZYKS"), (Names{"Faktura", "Oferta", "Paragon"}));
}

}  // namespace
}  // namespace tlumacz::pickers
