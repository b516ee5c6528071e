// The pickers' part of the C interface: the printout language dialog, the
// language list generator and the record tables. Every call is guarded so
// that no exception crosses it.
#include <string_view>

#include "host/c_boundary.hpp"
#include "host/charset.hpp"
#include "host/records.hpp"
#include "host/ui/backend_choice.hpp"
#include "pickers/jezyk_generator.hpp"
#include "pickers/table_fillers.hpp"
#include "pickers/txt_select_language.hpp"
#include "tlumacz/tlumacz.h"

namespace {

using tlumacz::host::Tables;

using tlumacz::host::guarded;
// Gives a C host flat functions over the pickers and over the process's record tables. The table
// calls share one piece of state, the current table: a host selects a table by name or number,
// then counts its records and reads fields from it. Filling works by name instead and does not
// need a selection first. The last argument of guarded is the fallback result, so a failed call
// looks like an empty answer: 0 or a null pointer.
constexpr auto view = tlumacz::host::c_view;
constexpr auto copy = tlumacz::host::c_copy;

}  // namespace

extern "C" {

int tlumacz_select_window_backend(int headless) {
  return guarded(
      [headless] {
        using tlumacz::ui::BackendRequest;
        return tlumacz::ui::select_backend(headless ? BackendRequest::kHeadless
                                                    : BackendRequest::kAutomatic)
                       .on_screen
                   ? 1
                   : 0;
      },
      0);
}

int TXTSELECTLANGUAGE(void) {
  return guarded(
      [] {
        // The request is made before the dialog opens, so a host that has chosen no backend still
        // gets a window where there is a display.
        tlumacz::ui::select_backend(tlumacz::ui::BackendRequest::kAutomatic);
        return tlumacz::pickers::TxtSelectLanguage() ? 1 : 0;
      },
      0);
}

void JEZYKGENERATOR(void) {
  tlumacz::host::guarded_void([] { tlumacz::pickers::JezykGenerator(); });
}

int tlumacz_table_select(const char* name) {
  return guarded(
      [&] {
        Tables& tables = Tables::process();
        // A successful selection answers with the table's number, which
        // tlumacz_table_select_number takes to return to that table later; 0 means that nothing
        // was selected.
        return tables.select(view(name)) ? tables.current_number() : 0;
      },
      0);
}

int tlumacz_table_select_number(int number) {
  return guarded([&] { return Tables::process().select(number) ? 1 : 0; }, 0);
}

int tlumacz_table_current(void) {
  return guarded([] { return Tables::process().current_number(); }, 0);
}

size_t tlumacz_table_count(void) {
  return guarded(
      [] {
        const tlumacz::host::Table* table = Tables::process().current();
        return table ? table->records.size() : std::size_t{0};
      },
      std::size_t{0});
}

char* tlumacz_table_field(size_t record, const char* field) {
  return guarded(
      [&]() -> char* {
        const tlumacz::host::Table* table = Tables::process().current();
        // Records count from 1, so with 3 records 1 to 3 are accepted. The test for 0 must come
        // before record - 1, which would wrap round in the unsigned type.
        if (!table || record < 1 || record > table->records.size()) return nullptr;
        const std::string wanted = tlumacz::host::ascii_lower(view(field));
        const std::vector<std::string>& fields = table->records[record - 1].fields;
        for (std::size_t i = 0; i < table->field_names.size(); ++i) {
          // Both names are lowered first, so "jezyk" finds the field JEZYK.
          if (tlumacz::host::ascii_lower(table->field_names[i]) != wanted) continue;
          // A record may hold fewer values than the table has field names. Such a field gives an
          // empty text, which keeps it apart from the null for an unknown field or record.
          return copy(i < fields.size() ? std::string_view(fields[i]) : std::string_view());
        }
        return nullptr;
      },
      (char*)nullptr);
}

int tlumacz_table_fill(const char* name) {
  return guarded(
      [&] {
        Tables& tables = Tables::process();
        if (tables.number_of(view(name)) == 0) return 0;
        // The fillers must be registered before refill can run them. Registering again replaces
        // the earlier ones, so doing it on every call does no harm.
        tlumacz::pickers::install_table_fillers();
        tables.refill(view(name));
        return 1;
      },
      0);
}

}  // extern "C"
