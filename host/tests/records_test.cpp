// The record tables: the current table and record, fields by name, appending,
// locking, deleting and fillers.
#include "host/records.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tlumacz::host {
namespace {

// The tables belong to the whole process, so they are reset both before and after each test.
// Otherwise records, locks, fillers or the selected table would carry over into the next test.
class RecordsTest : public ::testing::Test {
 protected:
  RecordsTest() { tables.reset_for_testing(); }
  ~RecordsTest() override { tables.reset_for_testing(); }

  // Needs a selected table with a JEZYK field: RecAppend adds to the current table and makes the
  // new record current, and set_field then fills that record.
  void append(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      RecAppend(true);
      tables.set_field("JEZYK", name);
    }
  }
  // Reads the first field of each record without moving the current record. A table must be
  // selected, since current() is null otherwise.
  std::vector<std::string> names() {
    std::vector<std::string> all;
    for (const Record& record : tables.current()->records) all.push_back(record.fields[0]);
    return all;
  }

  Tables& tables = Tables::process();
};

TEST_F(RecordsTest, BothTablesExistFromTheStartWithoutACurrentOne) {
  EXPECT_EQ(tables.current_number(), 0);
  EXPECT_EQ(tables.current(), nullptr);
  EXPECT_EQ(tables.number_of("JEZYK"), 1);
  // Names are looked up without regard to case. Table numbers start at 1, which leaves 0 to mean
  // "no such table".
  EXPECT_EQ(tables.number_of("jezyks"), 2);
  EXPECT_EQ(tables.table("JEZYKS")->field_names, std::vector<std::string>{"JEZYKS"});
  EXPECT_EQ(tables.number_of("BRAK"), 0);
  EXPECT_FALSE(tables.select(3));
  EXPECT_FALSE(tables.select("BRAK"));
  RecAppend(true);  // no current table: nothing happens
  EXPECT_FALSE(RecLock());
  EXPECT_FALSE(UsunRekord());
  EXPECT_EQ(tables.field("JEZYK"), "");
  EXPECT_FALSE(tables.set_field("JEZYK", "x"));
}

TEST_F(RecordsTest, AppendMakesTheNewRecordCurrentAndFieldsGoByName) {
  ASSERT_TRUE(tables.select(tables.number_of("JEZYK")));
  append({"angielski", "polski"});
  EXPECT_EQ(tables.current()->current, 2u);
  EXPECT_EQ(tables.field("jezyk"), "polski");
  EXPECT_EQ(tables.field("INNE"), "");
  EXPECT_FALSE(tables.set_field("INNE", "x"));
  // Record numbers also start at 1. The refused moves to 3 and 0 leave record 1 current, as the
  // last check of this test shows.
  ASSERT_TRUE(tables.go_to(1));
  EXPECT_EQ(tables.field("JEZYK"), "angielski");
  EXPECT_FALSE(tables.go_to(3));
  EXPECT_FALSE(tables.go_to(0));
  // Each table keeps its own current record.
  tables.select("JEZYKS");
  EXPECT_EQ(tables.field("JEZYKS"), "");
  tables.select("JEZYK");
  EXPECT_EQ(tables.field("JEZYK"), "angielski");
}

TEST_F(RecordsTest, ASecondLockOnALockedRecordFails) {
  tables.select("JEZYK");
  append({"angielski", "polski"});
  EXPECT_TRUE(RecLock());
  EXPECT_FALSE(RecLock());
  tables.go_to(1);
  EXPECT_TRUE(RecLock());  // a lock per record
  RecUnlock();
  EXPECT_TRUE(RecLock());
  // RecUnlock releases the current record, so the table has to go back to record 2 first.
  tables.go_to(2);
  RecUnlock();
  EXPECT_TRUE(RecLock());
}

TEST_F(RecordsTest, DeletingMakesTheNextRecordElseThePreviousCurrent) {
  tables.select("JEZYK");
  append({"a", "b", "c"});
  // From a, b, c with b current, deleting makes c current. Deleting c, now the last, falls back to
  // a, and deleting a leaves 0, no record.
  tables.go_to(2);
  EXPECT_TRUE(UsunRekord());
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(tables.field("JEZYK"), "c");
  EXPECT_TRUE(UsunRekord());
  EXPECT_EQ(tables.field("JEZYK"), "a");
  EXPECT_TRUE(UsunRekord());
  EXPECT_EQ(tables.current()->current, 0u);
  EXPECT_FALSE(UsunRekord());
}

TEST_F(RecordsTest, FillerRunsWithItsTableCurrentAndPutsTheCurrentTableBack) {
  int runs = 0;
  // RecAppend and set_field name no table, so they reach JEZYKS only because it is made current
  // for the run. Clearing first keeps two runs from leaving two records.
  tables.set_filler("JEZYKS", [&runs](Table& table) {
    ++runs;
    table.records.clear();
    RecAppend(true);
    Tables::process().set_field("JEZYKS", "Faktura");
  });
  tables.select("JEZYK");
  tables.refill("JEZYKS");
  tables.run_fillers();  // JEZYK has no filler
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(tables.current()->name, "JEZYK");
  EXPECT_EQ(tables.table("JEZYKS")->records.size(), 1u);
  // A filler for a table not yet known makes the table.
  tables.set_filler("NOWA", [](Table&) {});
  EXPECT_EQ(tables.number_of("NOWA"), 3);
}

}  // namespace
}  // namespace tlumacz::host
