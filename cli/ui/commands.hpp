// The window commands that `tlumacz ui` runs: each has a name and a runner
// that builds its windows and processes their events until its work is done.
//
// A runner gets the command's arguments (UTF-8, as given after its name) and
// returns its exit status and a JSON result. A blocking dialog shows its
// window and enters its own EventLoop; a modeless command builds its windows
// and then runs ui::EventLoopAll(), so that it returns once its last window
// is closed. Whatever a runner leaves open is destroyed afterwards. Texts in
// the result are UTF-8.
//
// To add a command: declare its maker below, define it in a file of its
// own, and add it to the list in commands.cpp.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tlumacz::cli {

struct UiOutcome {
  int status = 0;
  nlohmann::ordered_json result;  // null when the command has none
};

struct UiCommand {
  std::string name;
  std::string summary;  // one line, for the help
  std::function<UiOutcome(const std::vector<std::string>& args)> run;
};

// Every window command, in the order of the help.
const std::vector<UiCommand>& ui_commands();
// The command of that name, or null.
const UiCommand* find_ui_command(std::string_view name);

// The built-in sample windows, for trying the protocol out (sample.cpp).
UiCommand sample_window_command();
UiCommand sample_dialog_command();
// The printout language dialog (printout_language.cpp).
UiCommand choose_language_command();

// The translation editor (editor.cpp), with the language and the dictionary
// to pick first in its pickers (UTF-8): parsed from the command's arguments
// ([--language L] [--document D]), or, for `tlumacz editor`, given parsed.
struct EditorOptions {
  std::optional<std::string> language, document;
};
UiCommand editor_command();
UiCommand editor_command(EditorOptions options);

}  // namespace tlumacz::cli
