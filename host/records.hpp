// The host's record-oriented tables: named tables of records with text
// fields, one current table, a current record per table, and a lock per
// record. The tables "JEZYK" and "JEZYKS" (one text field each, of the same
// name) exist from the start and live in memory: they are views of the store,
// filled by a filler registered per table, which runs when the host starts
// (run_fillers) and each time a picker opens its list (refill).
//
// Tables and records are numbered from 1; record 0 is "no record". Texts are
// in the host character set. Used from the user-interface thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <deque>
#include <vector>

#include "host/value.hpp"

namespace tlumacz::host {

struct Record {
  std::vector<std::string> fields;  // in the order of the table's field names
  bool locked = false;
};

struct Table {
  std::string name;
  std::vector<std::string> field_names;
  std::vector<Record> records;
  std::size_t current = 0;  // 1-based; 0 when the table has no current record
};

class Tables {
 public:
  static Tables& process();

  // The number of the table of that name (compared without regard to case),
  // made with the given fields when it does not exist.
  int define(std::string_view name, std::vector<std::string> field_names);
  // 0 when there is no such table.
  int number_of(std::string_view name) const;
  Table* table(int number);
  Table* table(std::string_view name);
  const std::deque<Table>& all() const { return tables_; }

  // The number of the current table; 0 before any is made current.
  int current_number() const { return current_; }
  Table* current();
  // Makes the table current; false when there is no such table.
  bool select(int number);
  bool select(std::string_view name);

  // The field of the current record of the current table ("" when there is
  // no such field or no current record).
  std::string field(std::string_view field_name) const;
  // Assigns the field of the current record; false when there is none.
  bool set_field(std::string_view field_name, std::string_view value);
  // Makes record n (1-based) of the current table current; false if out of range.
  bool go_to(std::size_t n);

  // The filler of a table: run to bring the table in step with the store.
  using Filler = std::function<void(Table&)>;
  void set_filler(std::string_view name, Filler filler);
  // Runs the table's filler with that table current (the previous current
  // table is made current again afterwards).
  void refill(std::string_view name);
  void run_fillers();

  // Back to the two empty tables "JEZYK" and "JEZYKS", no fillers; for tests.
  void reset_for_testing();

 private:
  Tables();
  std::deque<Table> tables_;  // a deque: Table pointers stay valid
  std::vector<Filler> fillers_;
  int current_ = 0;
};

// The helper library's record functions, on the current table.
// Appends an empty record and makes it current (the argument is kept as given).
void RecAppend(const Value& append = true);
// Locks the current record; false when there is none or it is locked already.
bool RecLock();
// Releases the lock of the current record.
void RecUnlock();
// Deletes the current record; true when one was deleted. The record after
// it (else the one before) becomes current.
bool UsunRekord();

}  // namespace tlumacz::host
