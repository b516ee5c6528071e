// TxtSelectLanguage: the printout language dialog. It asks for the language
// of a printout in a modal dialog "Drukowanie" with one drop-down list:
// "polski", then the store's languages. The host's public variable
// DrukarkaJezykWydruku gives the preselected entry and takes the choice.
#pragma once

namespace tlumacz::pickers {

// Shows the dialog and runs the event loop until it is closed. "Drukuj" (or
// F5) stores the chosen entry in DrukarkaJezykWydruku and gives true;
// "Anuluj" and the close box give false and leave the variable as it was.
// Does not set the engine's language. Runs on the user-interface thread and
// blocks its caller. Called while a call waits for a person (this dialog, a
// modal dialog's loop or a message), it gives false at once, showing nothing.
bool TxtSelectLanguage();

}  // namespace tlumacz::pickers
