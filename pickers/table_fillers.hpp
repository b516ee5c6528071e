// The fillers that keep the host's record tables "JEZYK" and "JEZYKS" views
// of the store: the language table emptied and filled by JezykGenerator, the
// dictionary table with the documents that the store knows.
#pragma once

namespace tlumacz::pickers {

// Registers both fillers with the process's tables (host/records.hpp),
// replacing any registered before; they then run each time a picker opens its
// list, and whenever the host runs the fillers. Runs on the user-interface
// thread.
void install_table_fillers();

}  // namespace tlumacz::pickers
