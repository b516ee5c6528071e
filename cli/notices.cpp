// The hidden notices listed and brought back.
#include "cli/notices.hpp"

#include <string>
#include <vector>

#include "cli/message_language.hpp"
#include "cli/terminal.hpp"
#include "host/ui/notices.hpp"

namespace tlumacz::cli {

// Listing goes through write_out as bare headings, while the outcome of showing them again goes
// through report, built from what show_notices_again returns; an empty result there means nothing
// was hidden.
void run_notices(const NoticesOptions& options) {
  if (!options.show_again) {
    for (const std::string& heading : ui::hidden_notices()) write_out(heading + "\n");
    return;
  }
  const std::vector<std::string> shown = ui::show_notices_again();
  if (shown.empty()) {
    report(tr("notices: no notice is hidden"));
    return;
  }
  std::string headings;
  // The comma precedes every heading but the first.
  for (const std::string& heading : shown) headings += (headings.empty() ? "" : ", ") + in_quotes(heading);
  report(fill(tr("notices: shown again from now on: {1}"), {headings}));
}

}  // namespace tlumacz::cli
