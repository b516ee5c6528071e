// Rewording of CLI11's errors, with "did you mean" for commands and options.
#include "cli/parse_errors.hpp"

#include <regex>
#include <vector>

#include "cli/message_language.hpp"
#include "cli/near_miss.hpp"
#include "cli/terminal.hpp"

namespace tlumacz::cli {
namespace {

// The command that the parse had reached.
const CLI::App& reached(const CLI::App& app) {
  const CLI::App* command = &app;
  while (!command->get_subcommands().empty()) command = command->get_subcommands().front();
  return *command;
}

// "tlumacz print"
std::string path_of(const CLI::App& command) {
  std::string path = command.get_name();
  for (const CLI::App* up = command.get_parent(); up; up = up->get_parent()) {
    path = up->get_name() + " " + path;
  }
  return path;
}

// The options that the command takes, its own and those of the commands
// above it.
std::vector<std::string> options_of(const CLI::App& command) {
  std::vector<std::string> names;
  for (const CLI::App* at = &command; at; at = at->get_parent()) {
    for (const CLI::Option* option : at->get_options()) {
      for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
      for (const std::string& name : option->get_snames()) names.push_back("-" + name);
    }
  }
  return names;
}

std::vector<std::string> subcommands_of(const CLI::App& command) {
  std::vector<std::string> names;
  for (const CLI::App* sub : command.get_subcommands({})) names.push_back(sub->get_name());
  return names;
}

std::string see_help(const CLI::App& command) {
  return fill(tr(" (see '{1}')"), {"tlumacz help" + path_of(command).substr(7)});
}

// An unknown word where the command expected none: a command, an option or
// an argument too many.
std::string unexpected(const CLI::App& command, const std::string& word) {
  const std::string name = path_of(command);
  if (word.starts_with("-")) {
    const std::string option = word.substr(0, word.find('='));
    return fill(tr("unknown option {1} for {2}"), {in_quotes(option), name}) +
           did_you_mean(option, options_of(command)) + see_help(command);
  }
  const std::vector<std::string> commands = subcommands_of(command);
  if (!commands.empty() && command.get_subcommands().empty()) {
    return (command.get_parent() ? fill(tr("unknown command {1} for {2}"), {in_quotes(word), name})
                                 : fill(tr("unknown command {1}"), {in_quotes(word)})) +
           did_you_mean(word, commands) + see_help(command);
  }
  return fill(tr("unexpected argument {1} for {2}"), {in_quotes(word), name}) + see_help(command);
}

}  // namespace

std::string parse_error_message(const CLI::App& app, const CLI::ParseError& error) {
  const CLI::App& command = reached(app);
  // Unknown words fall through to the command above, so all are looked at.
  const std::vector<std::string> rest = app.remaining(true);
  for (const std::string& word : rest) {
    if (word != "--") return unexpected(command, word);
  }
  const std::string what = error.what();
  if (what.find("subcommand is required") != std::string::npos ||
      what.find("Subcommand required") != std::string::npos) {
    std::string list;
    for (const std::string& name : subcommands_of(command)) list += (list.empty() ? "" : ", ") + name;
    return fill(tr("a command is needed: {1}"), {list}) + see_help(command);
  }
  // CLI11's own sentences, each with the names it holds.
  const struct {
    const char* pattern;
    const char* message;
  } sentences[] = {
      {"^(\\S+): \\d+ required (\\S+) missing", tr("{1} needs a value ({2})")},
      {"^(\\S+) is required$", tr("{1} is required")},
      {"^(\\S+) excludes (\\S+)$", tr("{1} and {2} exclude each other")},
      {"^(\\S+) requires (\\S+)$", tr("{1} needs {2}")},
  };
  for (const auto& sentence : sentences) {
    std::smatch match;
    if (std::regex_search(what, match, std::regex(sentence.pattern))) {
      const std::string second = match.size() > 2 ? std::string(match[2]) : "";
      return fill(sentence.message, {std::string(match[1]), second}) + see_help(command);
    }
  }
  return what + see_help(command);
}

}  // namespace tlumacz::cli
