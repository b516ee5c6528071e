// The window command "editor": opens the translation editor and returns once
// it is closed. --language and --document pick the first language and
// dictionary in the window's pickers, as a person would, once it is built.
// Its arguments are parsed here when `tlumacz ui` runs it; `tlumacz editor`
// hands over the options that the command line's parser got.
#include <optional>
#include <string>
#include <vector>

#include "cli/message_language.hpp"
#include "cli/terminal.hpp"
#include "cli/ui/commands.hpp"
#include "editor/tlumaczenie_dokumentu.hpp"
#include "host/ui/screen.hpp"
#include "pickers/table_fillers.hpp"

namespace tlumacz::cli {
namespace {

EditorOptions parse_editor_options(const std::vector<std::string>& args) {
  EditorOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    if (const std::size_t equals = name.find('='); name.starts_with("--") && equals != name.npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    std::optional<std::string>* target = name == "--language"   ? &options.language
                                         : name == "--document" ? &options.document
                                                                : nullptr;
    if (!target) throw CommandError(kUsage, fill(tr("editor: unknown argument {1}"), {in_quotes(args[i])}));
    if (!value) {
      if (++i == args.size()) throw CommandError(kUsage, fill(tr("editor: {1} needs a value"), {name}));
      value = args[i];
    }
    *target = *value;
  }
  return options;
}

// Picks the entry in the window's picker of that class, as a person does:
// opening its list and choosing the entry, which runs the picker's callback.
void pick(ui::Window& window, std::string_view picker_class, const std::string& entry,
          std::string_view option) {
  const std::string wanted = to_host(entry, option);
  for (const auto& control : window.controls()) {
    auto* picker = dynamic_cast<ui::PolePrzegladarki*>(control.get());
    if (!picker || picker->class_name() != picker_class) continue;
    if (picker->pick(wanted)) return;
    std::string listed;
    for (const std::string& e : picker->entries()) listed += (listed.empty() ? "" : ", ") + in_quotes(to_terminal(e));
    window.destroy();
    throw CommandError(kFailure, fill(tr("editor: {1} {2} is not in the list ({3})"),
                                      {option, in_quotes(entry), listed}));
  }
  window.destroy();
  throw CommandError(kFailure, fill(tr("editor: the window has no {1}"), {picker_class}));
}

UiOutcome run_editor(const EditorOptions& options) {
  pickers::install_table_fillers();
  ui::Window* window = editor::TLUMACZENIEDOKUMENTU().new_(Value(host::Nothing{}));
  if (!window->shown()) throw CommandError(kFailure, tr("editor: the window could not be opened"));
  if (options.language) pick(*window, "PoleJezyka", *options.language, "--language");
  if (options.document) pick(*window, "PoleSlownikaTlumaczenia", *options.document, "--document");
  // A pick leaves the focus on its picker; the rows have it, as at opening.
  if (auto* rows = static_cast<ui::Plan*>(window)->Przegladarka) rows->setFocus();
  ui::EventLoopAll();
  return {kSuccess, nullptr};
}

// The line of the help that names the window command.
std::string summary() {
  return tr("the translation editor: a language's translations of a dictionary "
            "([--language L] [--document D])");
}

}  // namespace

UiCommand editor_command() {
  return {"editor", summary(),
          [](const std::vector<std::string>& args) { return run_editor(parse_editor_options(args)); }};
}

UiCommand editor_command(EditorOptions options) {
  return {"editor", summary(), [options = std::move(options)](const std::vector<std::string>&) {
            return run_editor(options);
          }};
}

}  // namespace tlumacz::cli
