// tlumacz notices: the notices that a person chose not to see again ("Nie
// pokazuj więcej tego powiadomienia"), kept per heading in the state file's
// section [hidden-notices], listed, or shown again from now on.
#pragma once

namespace tlumacz::cli {

struct NoticesOptions {
  bool show_again = false;
};

// Lists the hidden notices' headings on standard output, one a line; with
// show_again, shows them all again and says which on standard error.
void run_notices(const NoticesOptions& options);

}  // namespace tlumacz::cli
