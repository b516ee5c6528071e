// The record tables of the stand-in host: in memory, with a filler per table.
#include "host/records.hpp"

#include <algorithm>

#include "host/charset.hpp"

namespace tlumacz::host {
namespace {

// Keeps named tables of text records in memory, with a position in them: one table is current, and
// each table has its own current record, both counted from 1 with 0 for none. Reading and setting
// fields, and the free functions at the end, act on that pair, so a table must be selected before
// they have any effect. The fillers stand in a second list under the same index as their tables,
// and a refill makes its table current while the filler runs.
bool same_name(std::string_view a, std::string_view b) { return ascii_lower(a) == ascii_lower(b); }

// The index of the field in the table's field names, or npos.
std::size_t field_index(const Table& table, std::string_view field_name) {
  for (std::size_t i = 0; i < table.field_names.size(); ++i) {
    if (same_name(table.field_names[i], field_name)) return i;
  }
  return std::string::npos;
}

Record* current_record(Table* table) {
  // A position beyond the records, which code holding the Table can leave by shortening them,
  // counts as no record.
  if (!table || table->current == 0 || table->current > table->records.size()) return nullptr;
  return &table->records[table->current - 1];
}

}  // namespace

Tables& Tables::process() {
  static Tables tables;
  return tables;
}

Tables::Tables() { reset_for_testing(); }

int Tables::define(std::string_view name, std::vector<std::string> field_names) {
  // For a known name the given fields are dropped; the table keeps its own fields and records.
  if (int known = number_of(name)) return known;
  tables_.push_back(Table{std::string(name), std::move(field_names), {}, 0});
  // Keeps fillers_ as long as tables_, since set_filler and refill index it without a check.
  fillers_.emplace_back();
  return static_cast<int>(tables_.size());
}

int Tables::number_of(std::string_view name) const {
  for (std::size_t i = 0; i < tables_.size(); ++i) {
    if (same_name(tables_[i].name, name)) return static_cast<int>(i + 1);
  }
  return 0;
}

Table* Tables::table(int number) {
  // The 0 that number_of gives for an unknown name ends here as null, so lookup and selection by
  // name need no check of their own.
  if (number < 1 || static_cast<std::size_t>(number) > tables_.size()) return nullptr;
  return &tables_[static_cast<std::size_t>(number - 1)];
}

Table* Tables::table(std::string_view name) { return table(number_of(name)); }

Table* Tables::current() { return table(current_); }

bool Tables::select(int number) {
  if (!table(number)) return false;
  current_ = number;
  return true;
}

bool Tables::select(std::string_view name) { return select(number_of(name)); }

std::string Tables::field(std::string_view field_name) const {
  Table* t = const_cast<Tables*>(this)->table(current_);
  const Record* record = current_record(t);
  if (!record) return {};
  const std::size_t i = field_index(*t, field_name);
  if (i == std::string::npos || i >= record->fields.size()) return {};
  return record->fields[i];
}

bool Tables::set_field(std::string_view field_name, std::string_view value) {
  Table* t = current();
  Record* record = current_record(t);
  if (!record) return false;
  const std::size_t i = field_index(*t, field_name);
  if (i == std::string::npos) return false;
  // A record may hold fewer texts than the table has fields; the added ones are empty.
  if (record->fields.size() <= i) record->fields.resize(t->field_names.size());
  record->fields[i] = std::string(value);
  return true;
}

bool Tables::go_to(std::size_t n) {
  Table* t = current();
  if (!t || n < 1 || n > t->records.size()) return false;
  t->current = n;
  return true;
}

void Tables::set_filler(std::string_view name, Filler filler) {
  int number = number_of(name);
  if (number == 0) number = define(name, {std::string(name)});
  fillers_[static_cast<std::size_t>(number - 1)] = std::move(filler);
}

void Tables::refill(std::string_view name) {
  const int number = number_of(name);
  if (number == 0) return;
  // Copied: a filler may set another filler while it runs.
  const Filler filler = fillers_[static_cast<std::size_t>(number - 1)];
  if (!filler) return;
  // Kept as a number and put back afterwards, so the filler may select other tables.
  const int previous = current_;
  current_ = number;
  filler(*table(number));
  current_ = previous;
}

void Tables::run_fillers() {
  // The size is read anew on each turn, so a table that a filler defines is filled in the same
  // pass.
  for (std::size_t i = 0; i < tables_.size(); ++i) refill(tables_[i].name);
}

void Tables::reset_for_testing() {
  tables_.clear();
  fillers_.clear();
  current_ = 0;
  define("JEZYK", {"JEZYK"});
  define("JEZYKS", {"JEZYKS"});
}

void RecAppend(const Value&) {
  Table* t = Tables::process().current();
  if (!t) return;
  t->records.push_back(Record{std::vector<std::string>(t->field_names.size()), false});
  t->current = t->records.size();
}

bool RecLock() {
  Record* record = current_record(Tables::process().current());
  if (!record || record->locked) return false;
  record->locked = true;
  return true;
}

void RecUnlock() {
  if (Record* record = current_record(Tables::process().current())) record->locked = false;
}

bool UsunRekord() {
  Table* t = Tables::process().current();
  if (!current_record(t)) return false;
  t->records.erase(t->records.begin() + static_cast<std::ptrdiff_t>(t->current - 1));
  // Deleting record 2 of 3 leaves 2, the former third; deleting 3 of 3 gives 2; deleting the only
  // one gives 0, no record.
  t->current = std::min(t->current, t->records.size());
  return true;
}

}  // namespace tlumacz::host
