// The printout language dialog as the command's hosts use it, and the last
// choice kept in the state file between runs.
#include "cli/printout_language.hpp"

#include <string_view>

#include "cli/message_language.hpp"
#include "cli/terminal.hpp"
#include "cli/window_backend.hpp"
#include "host/charset.hpp"
#include "host/environment.hpp"
#include "host/records.hpp"
#include "host/state_file.hpp"
#include "host/ui/screen.hpp"
#include "host/value.hpp"
#include "tlumacz/tlumacz.hpp"

namespace tlumacz::cli {
namespace {

constexpr std::string_view kVariable = "DrukarkaJezykWydruku";
constexpr std::string_view kStateSection = "public-variables";
constexpr std::string_view kCommandName = "choose-language";

// The last choice from the state file into the public variable, where the
// state holds one that the host character set can hold.
void restore_last_choice() {
  const std::string utf8 = host::state_value(kStateSection, kVariable);
  std::string text;
  if (utf8.empty() || !host::from_utf8(utf8, text)) return;
  host::set_public_variable(kVariable, Value(text));
}

// Shows the dialog with the last choice preselected; the language chosen
// (host character set), kept in the state file, or nothing when the dialog
// was cancelled or closed.
std::optional<std::string> ask() {
  restore_last_choice();
  if (!TXTSELECTLANGUAGE().logical()) return std::nullopt;
  const std::string chosen = host::public_text(kVariable);
  host::set_state_value(kStateSection, kVariable, to_terminal(chosen));
  return chosen;
}

UiOutcome run_dialog(const std::vector<std::string>& args) {
  if (!args.empty()) {
    throw CommandError(kUsage, fill(tr("{1} takes no arguments"), {in_quotes(std::string(kCommandName))}));
  }
  const std::optional<std::string> chosen = ask();
  if (!chosen) return {kFailure, nullptr};
  return {kSuccess, {{"language", to_terminal(*chosen)}}};
}

// The dialog of a command run outside `tlumacz ui --script`: the backend
// chosen and the host's tables filled as at the host's start, then ask(),
// with every window closed after it.
std::optional<std::string> ask_outside_script(bool headless) {
  prepare_window_backend(kCommandName, headless);
  host::Tables::process().run_fillers();
  const std::optional<std::string> chosen = ask();
  ui::Screen::instance().close_all();
  return chosen;
}

}  // namespace

UiCommand choose_language_command() {
  return {std::string(kCommandName),
          tr("the printout language dialog: the language chosen with \"Drukuj\""), run_dialog};
}

int run_choose_language(bool headless) {
  const std::optional<std::string> chosen = ask_outside_script(headless);
  if (!chosen) return kFailure;
  write_out(to_terminal(*chosen) + "\n");
  return kSuccess;
}

int run_print_asking_language(PrintOptions options, bool headless) {
  const std::optional<std::string> chosen = ask_outside_script(headless);
  if (!chosen) return kFailure;
  // The host's own language: the document as it stands.
  options.language = host::trim(*chosen) == "polski" ? std::string() : to_terminal(*chosen);
  run_print(options);
  return kSuccess;
}

}  // namespace tlumacz::cli
