// The list of window commands.
#include "cli/ui/commands.hpp"

namespace tlumacz::cli {

const std::vector<UiCommand>& ui_commands() {
  static const std::vector<UiCommand> commands = {
      editor_command(),
      sample_window_command(),
      sample_dialog_command(),
      choose_language_command(),
  };
  return commands;
}

const UiCommand* find_ui_command(std::string_view name) {
  for (const UiCommand& command : ui_commands()) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

}  // namespace tlumacz::cli
