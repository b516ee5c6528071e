// `tlumacz ui`: runs a window command, on the headless backend driven by a
// script of JSON lines (--script), or on the backend chosen at start-up: on
// screen where there is a display, headless with --headless.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tlumacz::cli {

struct UiOptions {
  std::optional<std::string> script;  // a file, or "-" for standard input
  bool headless = false;              // without a script: the headless backend
  bool changes = false;               // answers show only the windows and controls that changed
  std::vector<std::string> command;   // the command's name and its arguments
};

// Runs the command and returns its exit status; 2 for a malformed line of
// the script. Throws CommandError for an unknown command or a script that
// cannot be read.
int run_ui(const UiOptions& options);

struct UiCommand;
// The same for a command already chosen, with its arguments; the command of
// options is not looked at.
int run_ui(const UiCommand& command, const std::vector<std::string>& args,
           const UiOptions& options);

// The names of the window commands with their summaries, for the help.
std::string ui_command_list();

}  // namespace tlumacz::cli
