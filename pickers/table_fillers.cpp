// The language and dictionary tables, filled afresh from the store.
#include "pickers/table_fillers.hpp"

#include <string>

#include "engine/documents.hpp"
#include "host/records.hpp"
#include "pickers/jezyk_generator.hpp"

namespace tlumacz::pickers {
namespace {

// Empties the table, whose records are views of the store and so have no
// other truth to lose.
void empty(host::Table& table) {
  table.records.clear();
  table.current = 0;
}

}  // namespace

void install_table_fillers() {
  host::Tables& tables = host::Tables::process();
  // The tables run a filler with its table current.
  tables.set_filler("JEZYK", [](host::Table& table) {
    empty(table);
    JezykGenerator();
  });
  tables.set_filler("JEZYKS", [](host::Table& table) {
    empty(table);
    for (const std::string& document : engine::storeDocuments()) {
      host::RecAppend(true);
      host::Tables::process().set_field("JEZYKS", document);
    }
  });
}

}  // namespace tlumacz::pickers
