// The language list generator: fills the host's language table from the
// store's list of languages.
#pragma once

namespace tlumacz::pickers {

// Appends one record per language of the store (TxtEngine's getLanguages,
// sorted, always with "angielski") to the current table, the name in its
// field JEZYK. It neither empties nor selects the table: calling it twice
// lists every language twice; with no current table it does nothing. Runs on
// the user-interface thread.
void JezykGenerator();

}  // namespace tlumacz::pickers
