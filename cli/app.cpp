// The command line of tlumacz: global options, one subcommand per command,
// and the mapping of outcomes to exit statuses.
#include "cli/app.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <initializer_list>
#include <string_view>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/message_language.hpp"
#include "cli/check.hpp"
#include "cli/notices.hpp"
#include "cli/options.hpp"
#include "cli/parse_errors.hpp"
#include "cli/po/commands.hpp"
#include "cli/print.hpp"
#include "cli/printout_language.hpp"
#include "cli/status.hpp"
#include "cli/store_commands.hpp"
#include "cli/suggest.hpp"
#include "cli/terminal.hpp"
#include "cli/ui/commands.hpp"
#include "cli/ui/script.hpp"
#include "pickers/table_fillers.hpp"

namespace tlumacz::cli {
namespace {

// The footer of the command's help.
std::string footer() {
  // The statuses described here are the ones run returns, so a change to its mapping, or to which
  // commands call when_chosen_query, needs this text changed with it.
  return tr(
    "'tlumacz help COMMAND' (or 'tlumacz COMMAND --help') shows a command's help.\n\n"
    "Texts on the command line, in files and on the terminal are UTF-8; the store keeps them\n"
    "in its host character set (--charset).\n\n"
    "Exit status: 0 success; 1 the library reported a failure, or the work could not be done\n"
    "(no language file, a file that cannot be read, a bad PO file); 2 the command line is wrong;\n"
    "3 print printed, but its missing phrases could not be recorded in the store.\n\n"
    "Environment: TLUMACZ_DIR is the core directory when --dir is not given; otherwise\n"
    "$XDG_DATA_HOME/tlumacz or ~/.local/share/tlumacz is used. A command that writes creates\n"
    "either when missing, and says so; a query (translate, languages, phrases, status, export,\n"
    "suggest without --apply) creates nothing: it exits with 2 for a TLUMACZ_DIR that does not\n"
    "exist, and with 1 when there is no store yet.");
}

// The options of every command, and the command that the parse chose.
struct Commands {
  // Filled by the parse, except query, which when_chosen_query sets. The whole struct goes to
  // open_store, so query has to be settled before the chosen action runs.
  GlobalOptions global;
  PrintOptions print;
  TranslateOptions translate;
  LanguagesOptions languages;
  PhrasesOptions phrases;
  SetOptions set;
  // Shares the type of set but is an object of its own, because one function registers both
  // commands. Unset binds the language, document and phrase; the translation and allow_new keep
  // their defaults.
  SetOptions unset;
  ForgetOptions forget;
  StatusOptions status;
  SuggestOptions suggest;
  CheckOptions check;
  ExportOptions export_po;
  ImportOptions import_po;
  UiOptions ui;
  bool print_ask_language = false;
  EditorOptions editor;
  NoticesOptions notices;
  // Set by a command that needs no store (notices): none is opened.
  bool store_free = false;
  // Set by a command's callback while the arguments are parsed, and called by run once the store
  // is open. A command line that fails to parse therefore does no work.
  std::function<void()> chosen;
  // Set by a command whose exit status is its own (tlumacz ui).
  std::optional<int> exit_status;
  // Set when print printed: a failure reported meanwhile is kNotRecorded.
  bool printed = false;
};

// CLI11 reads an argument "[a,b]" given to a list option as the list a, b.
// Such arguments are marked with a trailing NUL, which no argument of a
// command line can hold, and every option takes the mark off its values, so
// each text reaches the command whole.
constexpr char kWholeMark = '\0';

// For "translate [a,b]" the result is "[a,b]" with the mark added, then "translate": last argument
// first, so args.back() is the first word of the command line. help_as_option and app.parse both
// rely on that order.
std::vector<std::string> marked_arguments(int argc, char** argv) {
  std::vector<std::string> args;
  // Stopping above 0 leaves out the program name; with no arguments the result is empty.
  for (int i = argc - 1; i > 0; --i) {
    std::string arg = argv[i];
    // The size test comes first because front() and back() must not be called on an empty
    // argument, which a shell can pass as "".
    if (arg.size() >= 2 && arg.front() == '[' && arg.back() == ']') arg.push_back(kWholeMark);
    args.push_back(std::move(arg));
  }
  return args;  // in reverse, as CLI11 parses them
}

// Takes off one mark at most and returns a text without one unchanged, so calling it on a value
// that was unmarked before does no harm. Texts that do not pass through an option, such as the
// remaining words of ui, have to be given to it by hand.
std::string unmarked(std::string arg) {
  if (!arg.empty() && arg.back() == kWholeMark) arg.pop_back();
  return arg;
}

// What an option takes, as its help shows it.
std::string metavariable(const CLI::Option& option) {
  // Flags do not come here, as finish_options passes over them. The names have to match the ones
  // the add_ functions register.
  const std::vector<std::string>& long_names = option.get_lnames();
  // An option such as "--language,-l" goes by its first long name, which CLI11 keeps without the
  // dashes, so they are put back. A positional has no long name and goes by its positional name,
  // such as PHRASE.
  const std::string name = long_names.empty() ? option.get_name(true) : "--" + long_names.front();
  if (name == "--language" || name == "NAME") return "LANGUAGE";
  if (name == "--document") return "DOCUMENT";
  if (name == "--dir") return "DIR";
  if (name == "--charset") return "CHARSET";
  if (name == "--min-similarity") return "PER_CENT";
  if (name == "--equal-to-phrase") return "on|off";
  if (name == "--output" || name == "--script" || name == "FILE") return "FILE";
  // Anything not named above is shown as TEXT, so a new option that takes something else needs a
  // line of its own here.
  return name == "TEXT" || name == "PHRASE" || name == "TRANSLATION" ? name : "TEXT";
}

// Every option of the command and of those below it that takes a value
// takes the mark off it and names what it takes; the groups of the help are
// headed in the language of the messages.
void finish_options(CLI::App& command) {
  // Works on the options that exist when it is called, so run calls it after make_app. An option
  // added later would keep the mark on a bracketed value.
  for (CLI::Option* option : command.get_options()) {
    // "Options" is the group CLI11 gives an option by default. The test is on the English word and
    // comes before flags are passed over, so flags move to the translated heading too.
    if (option->get_group() == "Options") option->group(tr("Options"));
    if (option->get_type_name().empty()) continue;  // a flag
    // CLI11 puts a transform ahead of the checks an option already has, so --min-similarity and
    // --equal-to-phrase are checked on the value without its mark. The empty description adds
    // nothing to the help.
    option->transform([](std::string value) { return unmarked(std::move(value)); }, "");
    option->type_name(metavariable(*option));
  }
  // The empty filter asks for every subcommand defined; a call without an argument would give only
  // those parsed, and none are at this point.
  for (CLI::App* sub : command.get_subcommands({})) {
    if (sub->get_group() == "Subcommands") sub->group(tr("Subcommands"));
    // The recursion reaches nested commands, such as the NAME of "languages add".
    finish_options(*sub);
  }
}

// The words that the parser's help puts around the command's own texts, in
// the language of the messages; the commands added later share them.
void help_words(CLI::App& app) {
  // The formatter is held by a shared pointer that a subcommand copies from its parent when it is
  // made, so labels set here show in the help of each command.
  const std::shared_ptr<CLI::FormatterBase> formatter = app.get_formatter();
  for (const auto& [key, word] : {std::pair{"Usage", tr("Usage")}, std::pair{"OPTIONS", tr("OPTIONS")},
                                  std::pair{"SUBCOMMAND", tr("SUBCOMMAND")},
                                  std::pair{"SUBCOMMANDS", tr("SUBCOMMANDS")},
                                  std::pair{"Positionals", tr("Positionals")},
                                  std::pair{"REQUIRED", tr("REQUIRED")}, std::pair{"Needs", tr("Needs")},
                                  std::pair{"Excludes", tr("Excludes")}}) {
    // The key is the English word the formatter looks up, so it must stay as CLI11 spells it; only
    // the word shown is translated.
    formatter->label(key, word);
  }
  // A subcommand copies the help flag with its description when it is made, so this has to run
  // before any command is added, or the commands would show the library's own wording.
  app.set_help_flag("-h,--help", tr("Print this help message and exit"));
}

// "tlumacz help [COMMAND...]" is "tlumacz [COMMAND...] --help"; args are
// in reverse.
void help_as_option(std::vector<std::string>& args) {
  // args.back() is the first word of the line, so "help" counts only in first place: "tlumacz
  // --dir X help" is left as it is.
  if (args.empty() || args.back() != "help") return;
  args.pop_back();
  // The front of the reversed list is the end of the line. "help set" arrives as {"set", "help"}
  // and becomes {"--help", "set"}, which parses as "set --help"; "help" alone becomes "--help" for
  // the whole program.
  args.insert(args.begin(), "--help");
}

// The number of characters of a UTF-8 text: its bytes that begin one.
std::size_t characters(std::string_view utf8) {
  // The bytes that continue a character have the form 10xxxxxx, which the mask 0xC0 turns into
  // 0x80. "zamówienia" is 11 bytes, one of them a continuation, and so counts as 10.
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The text with its words on lines of at most 78 characters.
std::string wrapped(const std::string& text) {
  // The line being filled is kept apart from the finished ones. Only spaces part words, so a line
  // feed inside the text would be counted as an ordinary character of its word.
  std::string out, line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    // The 1 is the space before the word. A line of 70 characters takes a word of 7 (78 in all),
    // while a word of 8 would make 79 and starts a new line. A word longer than 78 gets a line to
    // itself, uncut, because an empty line takes any word.
    if (!line.empty() && characters(line) + 1 + characters(word) > 78) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    // Steps over the space. After the last word, end is the size of the text, so start passes it
    // and the loop ends.
    start = end + 1;
  }
  // The last line is still in line and gets no line feed; an empty text gives an empty result.
  return out + line;
}

// A command: its summary for the list of commands, the details for its own
// help.
CLI::App* add_command(CLI::App& parent, const std::string& name, const std::string& summary,
                      const std::string& details) {
  // The details become the command's footer, which replaces the one it copies from its parent.
  // Without that, each command's help would end with the footer of the whole program.
  CLI::App* command = parent.add_subcommand(name, summary);
  command->footer(wrapped(details));
  return command;
}

// Values checked in the command's words: a whole number from least to most,
// or one of two words.
CLI::Validator whole_number_from(int least, int most) {
  // CLI11 takes an empty result as a pass and any other text as the message of the error. The
  // limits are captured by value because the validator outlives this call.
  return CLI::Validator(
      [least, most](std::string& value) -> std::string {
        int number = 0;
        const char* end = value.data() + value.size();
        const auto [stop, error] = std::from_chars(value.data(), end, number);
        // All of the value must be read, so "75%" and "7.5" fail because reading stops before the
        // end, and an empty value fails because no number is found. A number too large for an int
        // comes back as an error, not as a wrapped value. Both limits are allowed.
        if (error == std::errc() && stop == end && number >= least && number <= most) return "";
        // The message quotes the value as it was typed, without the mark.
        return fill(tr("{1} is not a whole number from {2} to {3}"),
                    {in_quotes(unmarked(value)), std::to_string(least), std::to_string(most)});
      },
      "");
}

// The words are compared exactly, so "On" is refused where "on" is asked for. Both are captured by
// value, as the validator is kept by its option after this call returns.
CLI::Validator either(const std::string& first, const std::string& second) {
  return CLI::Validator(
      [first, second](std::string& value) -> std::string {
        if (value == first || value == second) return "";
        return fill(tr("{1} is neither {2} nor {3}"), {in_quotes(unmarked(value)), first, second});
      },
      "");
}

// Runs action when the subcommand is the one given.
void when_chosen(CLI::App* command, Commands& c, std::function<void()> action) {
  // The callback only stores the action; the work waits for run. The capture of c by reference
  // needs the Commands object to outlive the parser, and run declares it first for that.
  command->callback([&c, action = std::move(action)] { c.chosen = action; });
}

// The same for a command that only reads the store when is_query says so
// (always, without it): it makes no folder.
void when_chosen_query(CLI::App* command, Commands& c, std::function<void()> action,
                       std::function<bool()> is_query = [] { return true; }) {
  // is_query is asked inside the callback, when the options already have their values, so an
  // answer that depends on a flag such as --record is right. The result must be in global.query
  // before run calls open_store.
  command->callback([&c, action = std::move(action), is_query = std::move(is_query)] {
    c.chosen = action;
    c.global.query = is_query();
  });
}

// Stores an option that may be absent in an optional.
CLI::Option* add_optional(CLI::App* command, const std::string& name,
                          std::optional<std::string>& target, const std::string& help) {
  // The target is written only when the option is given, so a command can tell an option left out
  // from one given an empty text. It is held by reference and has to outlive the parse.
  return command->add_option_function<std::string>(
      name, [&target](const std::string& value) { target = value; }, help);
}

// A missing language is found by the parser, so the command ends with kUsage before the store is
// opened. Commands that can do without a language use add_optional instead.
void add_language(CLI::App* command, std::string& target) {
  command->add_option("--language,-l", target, tr("translation language, such as angielski"))
      ->required();
}

// As with the language, the parser itself refuses a line without a document; commands that take it
// only as a filter use add_optional.
void add_document(CLI::App* command, std::string& target) {
  command->add_option("--document,-d", target, tr("document (dictionary), such as Faktura"))
      ->required();
}

void add_print(CLI::App& app, Commands& c) {
  CLI::App* print = add_command(
      app, "print", tr("translate a printout, as the host prints a document"),
      tr("Each line of FILE (standard input without FILE or with \"-\") is "
      "one text, looked up as the host looks up the texts it prints; where a line holds a tab, "
      "only the part before the first tab is a text and the rest is printed as it stands; a "
      "blank text is printed as it stands. Line ends (LF or CRLF) are kept. The language must "
      "be one that 'tlumacz languages' lists. The translated document goes to standard output, "
      "the notice of missing phrases to standard error. When the missing phrases cannot be "
      "recorded in the store (the store lock held by another program for longer than the wait, "
      "a read-only store, a full disk, a structure file that cannot be read whole), the "
      "document is still printed, a message on standard error says why, and the exit status "
      "is 3."));
  // Not marked as required, because --ask-language can stand in for it; the action below checks
  // that one of the two is there.
  CLI::Option* language =
      print->add_option("--language,-l", c.print.language, tr("translation language, such as angielski"));
  CLI::Option* ask = print->add_flag(
      "--ask-language", c.print_ask_language,
      tr("ask for the language in the printout language dialog first (\"polski\" prints the "
      "document untranslated; \"Anuluj\" prints nothing and exits with 1)"));
  // The exclusion works in both directions, so giving both options is a parse error whichever
  // comes first.
  language->excludes(ask);
  add_document(print, c.print.document);
  print->add_option("FILE", c.print.file, tr("the printout, one text per line"));
  // The option pointer stays valid inside the action because the parser owns the option and lives
  // until run returns.
  when_chosen(print, c, [&c, language] {
    if (c.print_ask_language) {
      c.exit_status = run_print_asking_language(c.print, c.global.headless);
      // Only a printout that was made counts as printed. When the dialog is cancelled, printed
      // stays false and run returns the dialog's own status instead of kNotRecorded.
      c.printed = c.exit_status == kSuccess;
    } else if (language->count() == 0) {
      // Found when the action runs, not by the parser, so the store has been opened by then. run
      // turns the exception into a message and the status kUsage.
      throw CommandError(kUsage, tr("--language or --ask-language is required (see 'tlumacz help print')"));
    } else {
      run_print(c.print);
      // Set after run_print has returned. If it throws, printed stays false and the status comes
      // from the handlers in run.
      c.printed = true;
    }
  });
}

void add_choose_language(CLI::App& app, Commands& c) {
  CLI::App* choose = add_command(
      app, "choose-language", tr("ask for the printout language in its dialog"),
      tr("Shows the printout language dialog on screen: \"polski\" and the languages of the "
      "store, the last choice preselected. \"Drukuj\" (or F5) prints the chosen language and "
      "exits with 0, and the choice is kept for the next run; \"Anuluj\" or the close box "
      "prints nothing and exits with 1. Without a display, script the dialog with "
      "'tlumacz ui --script FILE choose-language'."));
  // The dialog's result becomes the exit status as it stands, so a cancelled dialog can end with 1
  // without an error message from run.
  when_chosen(choose, c, [&c] { c.exit_status = run_choose_language(c.global.headless); });
}

void add_translate(CLI::App& app, Commands& c) {
  CLI::App* translate = add_command(
      app, "translate", tr("translate single texts"),
      tr("One result per line, each TEXT looked up as a printout looks it up, with the language "
      "and document given for these texts only. A query: a text without a translation is not "
      "recorded in the store unless --record is given (a printout records it). Give texts "
      "that begin with \"-\" after \"--\"."));
  // Optional here, unlike in phrases or set, so the parser accepts a line without a language.
  add_optional(translate, "--language,-l", c.translate.language, tr("translation language"));
  add_document(translate, c.translate.document);
  translate->add_flag("--record", c.translate.record,
                      tr("record the texts without a translation in the structure file, as a "
                      "printout does"));
  translate->add_flag("--no-translate", c.translate.no_translate,
                      tr("switch translation off: the texts come back as they are"));
  translate->add_flag("--json", c.translate.json, tr("print a JSON array of {text, translation}"));
  // Takes any number of texts, but at least one. A list like this is where CLI11 would split
  // "[a,b]" into two texts if marked_arguments had not marked it.
  translate->add_option("TEXT", c.translate.texts, tr("texts to translate"))->required();
  // With --record the command writes to the store and is no longer a query, so the second function
  // looks at the flag after the parse.
  when_chosen_query(translate, c, [&c] { run_translate(c.translate); },
                    [&c] { return !c.translate.record; });
}

void add_languages(CLI::App& app, Commands& c) {
  CLI::App* languages = add_command(
      app, "languages", tr("list, add or delete languages"),
      tr("Without a subcommand the languages are listed. Adding a language creates its language "
      "file; deleting one deletes that file, and its default file stays."));
  languages->add_flag("--json", c.languages.json, tr("print the list as a JSON array"));
  // None or one: "tlumacz languages" alone is valid and lists, while two subcommands on one line
  // are refused.
  languages->require_subcommand(0, 1);
  // Nothing asks whether "list" was parsed. It leaves the action at its default, just as a line
  // without a subcommand does.
  languages->add_subcommand("list", tr("list the languages (the default)"));
  CLI::App* add = languages->add_subcommand("add", tr("add a language: create its language file"));
  // Both add and delete write their NAME to this one field, which works because at most one of
  // them can be on the line.
  add->add_option("NAME", c.languages.name, tr("language name"))->required();
  add->add_flag("--new", c.languages.allow_new,
                tr("add the language even when its name is near to a listed one"));
  CLI::App* remove = languages->add_subcommand(
      "delete", tr("delete a language's language file (its default file stays)"));
  // Made with add_subcommand and not add_command, so the details have to be wrapped and set as the
  // footer here.
  remove->footer(wrapped(
      tr("Asks first when standard input is a terminal; otherwise --yes is needed. Standard error "
      "says how many translations went with the file.")));
  remove->add_option("NAME", c.languages.name, tr("language name"))->required();
  remove->add_flag("--yes,-y", c.languages.yes, tr("delete without asking"));
  // The callback belongs to "languages" itself and runs with or without a subcommand. The action
  // then asks which one was parsed, and a line with neither add nor delete is a query.
  when_chosen_query(
      languages, c,
      [&c, add, remove] {
        if (add->parsed()) c.languages.action = LanguageAction::add;
        if (remove->parsed()) c.languages.action = LanguageAction::remove;
        run_languages(c.languages);
      },
      [add, remove] { return !add->parsed() && !remove->parsed(); });
}

void add_phrases(CLI::App& app, Commands& c) {
  CLI::App* phrases = add_command(
      app, "phrases", tr("list the phrases of a document with their translations"),
      tr("The rows of the translation editor: phrase, translation "
      "and default translation (\"?\" for a phrase met without any), separated by tabs; tabs, "
      "line breaks and backslashes inside texts are written \\t, \\n, \\r and \\\\, and \"^\" "
      "stands for a carriage return as in the store. In --json, structure_only is true for a "
      "phrase known only from the structure file (its default is shown as \"?\"), so that a "
      "default translation \"?\" can be told from it. The language must be one that 'tlumacz "
      "languages' lists; one without a language file gets one, as in the editor."));
  add_language(phrases, c.phrases.language);
  add_document(phrases, c.phrases.document);
  phrases->add_flag("--json", c.phrases.json,
                    tr("print a JSON array of {phrase, translation, default, structure_only}"));
  when_chosen_query(phrases, c, [&c] { run_phrases(c.phrases); });
}

void add_set_and_unset(CLI::App& app, Commands& c) {
  CLI::App* set = add_command(
      app, "set", tr("set the translation of a phrase"),
      tr("PHRASE is taken as a printout looks it up: a label's trailing run of colons and spaces "
      "(as in \"Razem: \") is left out of the key, and a printout puts it back after the "
      "translation; standard error says which key was used. Carriage returns in PHRASE and "
      "TRANSLATION are stored as \"^\", as the host stores them. The language must have a "
      "language file. A new document whose name is near to one the language has (\"faktura\" "
      "beside \"Faktura\") is refused as a likely typo unless --new is given."));
  add_language(set, c.set.language);
  add_document(set, c.set.document);
  set->add_flag("--new", c.set.allow_new, tr("make a new document even when its name is near to a known one"));
  // Positionals are filled in the order they are added, so PHRASE has to stay before TRANSLATION.
  set->add_option("PHRASE", c.set.phrase, tr("the text as the host prints it"))->required();
  set->add_option("TRANSLATION", c.set.translation, tr("its translation"))->required();
  when_chosen(set, c, [&c] { run_set(c.set); });

  CLI::App* unset = add_command(
      app, "unset", tr("remove the translation of a phrase"),
      tr("The phrase is taken as set takes it. The language must have a language file, and the "
      "phrase a translation in it; a phrase met in a printout stays known, with no "
      "translation."));
  add_language(unset, c.unset.language);
  add_document(unset, c.unset.document);
  unset->add_option("PHRASE", c.unset.phrase, tr("the text as the host prints it"))->required();
  // Runs on c.unset, which the options above filled, so nothing given to set can reach it.
  when_chosen(unset, c, [&c] { run_unset(c.unset); });
}

void add_forget(CLI::App& app, Commands& c) {
  CLI::App* forget = add_command(
      app, "forget", tr("remove recorded phrases, or a whole document, from the structure file"),
      tr("Undoes what a printout recorded by mistake: the PHRASEs (taken as set takes a phrase) "
      "of the document in the structure file, or, without PHRASE, the document with every "
      "phrase recorded for it. Translations stay. One save under the store lock, keeping what "
      "other programs wrote; all or nothing: a phrase that the document has not recorded "
      "leaves the file as it was, with exit status 1. Standard error says what went."));
  add_document(forget, c.forget.document);
  // Not required, and its absence has a meaning: an empty list stands for the whole document with
  // all its recorded phrases. A caller that builds the command line from a list must therefore not
  // run it with an empty one.
  forget->add_option("PHRASE", c.forget.phrases, tr("a recorded phrase, as a printout printed it"));
  when_chosen(forget, c, [&c] { run_forget(c.forget); });
}

void add_status(CLI::App& app, Commands& c) {
  CLI::App* status = add_command(
      app, "status", tr("show translation coverage per language and document"),
      tr("Phrases translated, with only a "
      "default translation, and missing, in numbers and per cent. Without --language, every "
      "language with a language file."));
  // Left out, the optional stays empty, which stands for every language; the same holds for the
  // document below.
  add_optional(status, "--language,-l", c.status.language, tr("only this language"));
  add_optional(status, "--document,-d", c.status.document, tr("only this document"));
  status->add_flag("--json", c.status.json, tr("print a JSON array of the counts"));
  when_chosen_query(status, c, [&c] { run_status(c.status); });
}

void add_suggest(CLI::App& app, Commands& c) {
  CLI::App* suggest = add_command(
      app, "suggest", tr("suggest translations from the language's other documents"),
      tr("For each phrase that has no translation (none, or blanks only, in the language file and "
      "the default file), the translations that the store holds for the same phrase, or a "
      "similar one, in the language's other documents: equal without the blanks that begin it "
      "and without a label's trailing run of colons and spaces (\"Data:\" gets \"Date:\" "
      "from \"Data\"); then, marked similar, equal only without regard to case and accents, "
      "and similar phrases from --min-similarity per cent on (a word-level edit distance over "
      "the texts without case and accents: \"Kwota netto\" gets \"Gross amount\" from "
      "\"Kwota brutto\" at 75%). Exact ones come first, the translation that most "
      "documents give first; similar ones by similarity. One line per suggestion: document, "
      "phrase, translation, \"exact\", \"similar\" or 'similar (75% of \"Kwota "
      "brutto\")', then each document it comes from, separated by tabs and escaped as in "
      "'tlumacz phrases'; phrases without a suggestion are not listed. --apply stores the "
      "first suggestion of each phrase when it is exact, in one save (all or nothing), and "
      "writes a summary to standard error; a phrase whose exact suggestions disagree is named "
      "there and left out, unless --take-most-used. --dry-run prints those changes as "
      "'tlumacz import --dry-run' does and writes nothing. The faults of what is stored (see "
      "'tlumacz check') are warned of; --strict stores nothing instead. The language must "
      "have a language file."));
  add_language(suggest, c.suggest.language);
  add_optional(suggest, "--document,-d", c.suggest.document, tr("only this document"));
  CLI::Option* json = suggest->add_flag(
      "--json", c.suggest.json,
      tr("print a JSON array of {phrase, document, suggestions: [{translation, documents, exact, "
      "similarity, source}]}"));
  // No default is set here: without the option the value already in c.suggest stands, so the 75
  // named in the help has to agree with SuggestOptions. The check lets 0 and 100 through and
  // refuses 101.
  suggest->add_option("--min-similarity", c.suggest.min_similarity,
                      tr("the least similarity, in per cent, of a similar phrase whose translation "
                      "is offered (75 unless given; 100 offers none)"))
      ->check(whole_number_from(0, 100));
  CLI::Option* apply = suggest->add_flag(
      "--apply", c.suggest.apply, tr("store the first exact suggestion of each phrase"));
  // needs makes the parser refuse --dry-run without --apply, so the action does not meet that
  // pair. The same holds for --take-most-used and --strict.
  suggest->add_flag("--dry-run", c.suggest.dry_run, tr("with --apply: print the changes, write nothing"))
      ->needs(apply);
  suggest->add_flag("--take-most-used", c.suggest.take_most_used,
                    tr("with --apply: store also a phrase whose exact suggestions disagree, with "
                    "the translation that most documents give"))
      ->needs(apply);
  suggest->add_flag("--strict", c.suggest.strict,
                    tr("with --apply: store nothing when a suggestion to store has a fault "
                    "(see 'tlumacz check'); without it, faults are warnings"))
      ->needs(apply);
  // This also rules out --json with --dry-run, --take-most-used or --strict, since each of those
  // needs --apply.
  json->excludes(apply);
  // A dry run writes nothing and so counts as a query even with --apply: "suggest --apply
  // --dry-run" makes no folder, while "suggest --apply" may.
  when_chosen_query(suggest, c, [&c] { run_suggest(c.suggest); },
                    [&c] { return !c.suggest.apply || c.suggest.dry_run; });
}

void add_check(CLI::App& app, Commands& c) {
  CLI::App* check = add_command(
      app, "check", tr("list the faults of the translations"),
      tr("Checks every translation of the language files against its phrase and lists each fault: "
      "a \"!\" marker at the start, or a mark \"!\", \":\", \"?\" or \".\" at the end, "
      "in one text and not the other; blanks at the start or the end, line feeds or carriage "
      "returns (\"^\") differing in number; placeholders (%d, %s, %.2f, %1, {0}, {nazwa}) "
      "differing; a translation equal to its phrase (where the phrase holds a letter); a "
      "double space the phrase does not have; a character the host character set cannot "
      "hold. One line per fault: language, document, phrase, translation and the check's "
      "name, separated by tabs and escaped as in 'tlumacz phrases'. The exit status is 1 when "
      "there is a fault, 0 when there is none. Without --language, every language with a "
      "language file. See docs/checks.md."));
  add_optional(check, "--language,-l", c.check.language, tr("only this language"));
  add_optional(check, "--document,-d", c.check.document, tr("only this document"));
  check->add_flag("--json", c.check.json,
                  tr("print a JSON array of {language, document, phrase, translation, check, name, "
                  "name_polish}"));
  // Giving this option changes a setting kept in the store, whereas leaving it out leaves the
  // optional empty. The check accepts exactly "on" or "off".
  add_optional(check, "--equal-to-phrase", c.check.equal_to_phrase,
               tr("on or off: keep, for the language and every user of the store, whether a "
               "translation equal to its phrase is a fault (on unless switched off)"))
      ->check(either("on", "off"));
  // Registered without the query mark, as --equal-to-phrase makes this a command that can write.
  // Its result is its own exit status, so faults found give 1 without an exception.
  when_chosen(check, c, [&c] { c.exit_status = run_check(c.check); });
}

void add_export_and_import(CLI::App& app, Commands& c) {
  CLI::App* export_po = add_command(
      app, "export", tr("write a language's translations as a GNU gettext PO file"),
      tr("One entry per phrase of each document: msgctxt is the "
      "document, msgid the phrase, msgstr the translation, a comment the default translation. "
      "A stored \"^\" is written as a carriage return (\\r) and a stored carriage return as "
      "\"^\", so import gives every text back exactly. A translation of blanks only, which the "
      "host does not print, is written as none; one that gettext refuses because its line feeds "
      "at the start or end differ from the phrase's is written as none too, with the "
      "translation in a comment (import then leaves it as it is). A translation marked to "
      "review (set by 'suggest --apply' or 'import --use-fuzzy', see docs/checks.md) is marked "
      "fuzzy. With --suggest, an entry without a translation that has a suggestion (see "
      "'tlumacz suggest') gets the first one as its msgstr, marked fuzzy, with a comment "
      "naming the documents it comes from; import skips such entries unless --use-fuzzy."));
  add_language(export_po, c.export_po.language);
  add_optional(export_po, "--document,-d", c.export_po.document, tr("only this document"));
  // Only affects what is written to the PO file: export stays a query with or without it.
  export_po->add_flag("--suggest", c.export_po.suggest,
                      tr("write suggestions as fuzzy translations of untranslated entries"));
  export_po->add_option("-o,--output", c.export_po.output, tr("the PO file (standard output: -)"));
  when_chosen_query(export_po, c, [&c] { run_export(c.export_po); });

  CLI::App* import_po = add_command(
      app, "import", tr("set the translations of a PO file"),
      tr("Sets every translated entry of a PO file (UTF-8, as export writes it) in the language "
      "file, in one save. Skipped and counted: fuzzy entries (guesses, such as msgmerge makes; "
      "--use-fuzzy takes them) and untranslated ones (msgstr empty or blanks only). Standard "
      "error gets a summary: translations set (the phrase had none), changed, unchanged, "
      "skipped as fuzzy, skipped as untranslated. Nothing is changed unless the whole file is "
      "good: no NUL character in a string, a msgctxt that names a document in every entry, and "
      "a header X-Tlumacz-Language (as export writes it) that names the language imported "
      "into, unless --force. --dry-run prints one line per change on standard output: \"set\" "
      "or \"changed\", document, phrase, old and new translation, separated by tabs and "
      "escaped as in 'tlumacz phrases'."));
  add_language(import_po, c.import_po.language);
  // Required, unlike the FILE of print: standard input has to be asked for with "-".
  import_po->add_option("FILE", c.import_po.file, tr("the PO file (standard input: -)"))->required();
  import_po->add_flag("--use-fuzzy", c.import_po.use_fuzzy,
                      tr("take fuzzy entries as translations, as msgfmt --use-fuzzy does"));
  import_po->add_flag("--dry-run", c.import_po.dry_run, tr("print the changes and write nothing"));
  import_po->add_flag("--force", c.import_po.force,
                      tr("import a file made for another language"));
  import_po->add_flag("--strict", c.import_po.strict,
                      tr("import nothing when a translation to set has a fault (see 'tlumacz "
                      "check'); without it, faults are warnings"));
  when_chosen(import_po, c, [&c] { run_import(c.import_po); });
}

void add_ui(CLI::App& app, Commands& c) {
  CLI::App* ui = add_command(
      app, "ui", tr("run a window command, scripted or on screen"),
      tr("Runs COMMAND with ARGS. With --script FILE (\"-\" for standard input) it runs on the "
      "headless window backend: each line of FILE is one JSON step, and after each step one "
      "line of JSON, the state of every window, goes to standard output; the steps and answers "
      "are described in 'man tlumacz', section WINDOW SCRIPTS. The exit status is the "
      "command's own; a malformed line ends the run with 2."));
  // The list of window commands is added after the wrapped details and is not wrapped itself, so
  // it keeps the line breaks that ui_command_list gives it.
  ui->footer(ui->get_footer() + "\n\n" + std::string(tr("Window commands:")) + "\n" + ui_command_list());
  // Parsing stops at the first word ui does not know, and that word and all after it are kept as
  // they are. In "ui --script f editor --language angielski", --language goes to the editor, so
  // the options of ui itself must come before COMMAND.
  ui->prefix_command();
  // Undoes the setting copied from the main parser, which would pass COMMAND up to it instead of
  // keeping it here. It also means that a global option such as --dir has to stand before "ui".
  ui->fallthrough(false);
  add_optional(ui, "--script", c.ui.script, tr("the script of steps, one JSON object a line"));
  ui->add_flag("--changes", c.ui.changes,
               tr("answer each step with only the windows and controls that changed since the last answer"));
  when_chosen(ui, c, [&c, ui] {
    // These words belong to no option, so the transform of finish_options does not touch them and
    // the mark has to come off here.
    for (const std::string& arg : ui->remaining()) c.ui.command.push_back(unmarked(arg));
    // --headless is a global option, so its value has to be handed over to the options of the
    // window command.
    c.ui.headless = c.global.headless;
    c.exit_status = run_ui(c.ui);
  });
}

// The editor, on the backend in place, as the window command "editor".
void add_editor(CLI::App& app, Commands& c) {
  CLI::App* editor = add_command(
      app, "editor", tr("the translation editor window"),
      tr("Opens the translation editor, in which a language's translations of a dictionary are "
      "added, changed and deleted, and returns when it is closed. It opens on the first "
      "language and the dictionary Faktura; --language and --document pick another in the "
      "window's pickers, as a person would, and must each be an entry of its list. "
      "'tlumacz ui --script FILE editor [OPTIONS]' drives it from a script instead."));
  add_optional(editor, "--language,-l", c.editor.language, tr("the language to pick first"));
  add_optional(editor, "--document,-d", c.editor.document, tr("the dictionary to pick first"));
  // The options are turned into the words of a window command and run by the same function as ui.
  // The UiOptions are new and carry only headless, so no script is read.
  when_chosen(editor, c, [&c] {
    UiOptions ui;
    ui.headless = c.global.headless;
    c.exit_status = run_ui(editor_command(c.editor), {}, ui);
  });
}

void add_notices(CLI::App& app, Commands& c) {
  CLI::App* notices = add_command(
      app, "notices", "list the hidden notices, or show them again",
      "A notice that a person hid with \"Nie pokazuj więcej tego powiadomienia\" (the "
      "missing-phrase notice of a printout, say) is not shown again; the state file keeps "
      "its heading in the section [hidden-notices]. Without options, the headings of the "
      "hidden notices, one a line; --show-again shows every one of them again from now on "
      "and says which on standard error. The store is not opened.");
  notices->add_flag("--show-again", c.notices.show_again, "show every hidden notice again");
  // Sets the callback itself instead of through when_chosen, because store_free has to be set
  // during the parse: run looks at it before it calls the chosen action.
  notices->callback([&c] {
    c.chosen = [&c] { run_notices(c.notices); };
    c.store_free = true;
  });
}

// The commands, each with the function that adds it with its options.
struct CommandAdder {
  // An initializer_list only points at its array. The arrays here last as long as kCommands
  // because it is initialised in place with braces; an entry made inside a function and copied out
  // would be left pointing at an array that is gone.
  std::initializer_list<std::string_view> names;
  void (*add)(CLI::App&, Commands&);
};
// The order here is the order of the commands in the help. The names must match what the function
// registers: under a wrong entry, commands_needed would pick that entry alone and the parser would
// not know the command typed. Naming either of a pair, such as set and unset, adds both.
const CommandAdder kCommands[] = {
    {{"print"}, add_print},       {{"translate"}, add_translate},
    {{"languages"}, add_languages}, {{"phrases"}, add_phrases},
    {{"set", "unset"}, add_set_and_unset}, {{"forget"}, add_forget},
    {{"status"}, add_status},
    {{"suggest"}, add_suggest}, {{"check"}, add_check},   {{"export", "import"}, add_export_and_import},
    {{"editor"}, add_editor},     {{"choose-language"}, add_choose_language},
    {{"ui"}, add_ui},             {{"notices"}, add_notices},
};

// Compares whole words, so a shortened or misspelt command matches nothing and commands_needed
// falls back to all of them.
bool names_command(const CommandAdder& command, std::string_view word) {
  return std::find(command.names.begin(), command.names.end(), word) != command.names.end();
}

// Which commands a command line needs: only the one it names (its first
// word that is neither an option nor the value of a global option); none
// for the version; all of them for the help, which lists them, for a word
// that names no command and for a line without a command, whose messages
// list or near them.
std::vector<const CommandAdder*> commands_needed(int argc, char** argv) {
  std::vector<const CommandAdder*> all;
  for (const CommandAdder& command : kCommands) all.push_back(&command);
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    // The next word is the option's value and is skipped: in "--dir print status" the command is
    // status. A new global option that takes a value must be added here too, or its value would be
    // taken for the command. The form "--dir=X" is one word and is passed over as an option.
    if (word == "--dir" || word == "--charset") {
      ++i;
    } else if (word == "--version") {
      return {};
    } else if (word == "--help" || word == "-h") {
      // Reached only when the help option stands before any command. For "print --help" the loop
      // ends at "print", and that command alone is enough for its own help.
      return all;
    } else if (!word.starts_with("-")) {
      for (const CommandAdder* command : all) {
        if (names_command(*command, word)) return {command};
      }
      // "help" ends here too, as it names no command: for "tlumacz help set" all commands are
      // added, and help_as_option rewrites the line afterwards.
      return all;
    }
  }
  return all;
}

void make_app(CLI::App& app, Commands& c, const std::vector<const CommandAdder*>& commands) {
  // Comes before the commands are added, because they copy the formatter and the help flag when
  // they are made.
  help_words(app);
  app.set_version_flag("--version", std::string("tlumacz ") + TLUMACZ_VERSION,
                       tr("Display program version information and exit"));
  app.footer(footer());
  // Lets a global option stand after the command as well, as in "status --dir X". The commands
  // copy this setting when they are made, so it must come before the loop below; ui switches it
  // off again.
  app.fallthrough();
  // Exactly one command: none or two is a parse error. Each command thus leaves one action in
  // chosen.
  app.require_subcommand(1);
  // This option and --charset take a value, so both are also named in commands_needed, which looks
  // for the command before the parser exists.
  app.add_option("--dir", c.global.dir, tr("core directory (KatalogOsnowy) that holds Tlumaczenie/"));
  app.add_option("--charset", c.global.charset,
                 tr("host character set of the store: cp852 (the default) or utf-8"));
  app.add_flag("--headless", c.global.headless,
               tr("window commands without windows on screen: no input comes, so each window "
               "closes as a person leaving would"));
  for (const CommandAdder* command : commands) command->add(app, c);
}

void print_error(const std::string& message) {
  std::fprintf(stderr, "tlumacz: %s\n", message.c_str());
}

}  // namespace

int run(int argc, char** argv) {
  // Comes before anything calls tr, since the help texts are translated while the parser is built.
  // argc can be 0, in which case there is no argv[0] to pass.
  choose_message_language(argc > 0 ? argv[0] : nullptr);
  // Declared before the parser, which holds references into it through its options and callbacks,
  // so it is destroyed after the parser.
  Commands commands;
  CLI::App app(tr("tlumacz: translate printouts, check coverage and hand work to translators."),
               "tlumacz");
  make_app(app, commands, commands_needed(argc, argv));
  // Needs the complete parser: it walks the options and commands that make_app has added.
  finish_options(app);
  try {
    std::vector<std::string> args = marked_arguments(argc, argv);
    help_as_option(args);
    // Fills the options and runs the callbacks, which only store the action. The list is taken in
    // reverse order, as marked_arguments made it.
    app.parse(args);
  } catch (const CLI::Success& e) {
    // Help and version arrive as exceptions of this type. It derives from ParseError, so this
    // handler has to stay first, or asking for help would be reported as a wrong command line.
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    print_error(parse_error_message(app, e));
    return kUsage;
  }
  // Made before the store is opened and kept to the end, because its count of failures decides the
  // status both inside the try block and at the last return.
  TerminalMessages messages;
  try {
    if (!commands.store_free) open_store(commands.global);
    pickers::install_table_fillers();
    // A parse that succeeded has chosen a command, so the function is set. A new command without
    // when_chosen or a callback of its own would make this call throw and end with kFailure.
    commands.chosen();
    // Done before a status is picked, so that an exception thrown here still goes to the handlers
    // below instead of following a success.
    finish_output();
    // Has to come before the next line: print --ask-language also sets exit_status, to kSuccess,
    // and that would hide the missing phrases that were not recorded.
    if (commands.printed && messages.failures() > 0) return kNotRecorded;
    // A command's own status goes ahead of the failure count: for check or ui, failures reported
    // on the way do not change what is returned.
    if (commands.exit_status) return *commands.exit_status;
  } catch (const CommandError& e) {
    // Standard output is buffered, so it is written out first; where both streams go to the same
    // place, the message then follows the output made before it.
    std::fflush(stdout);
    print_error(e.what());
    // The exception carries its own status, such as the kUsage thrown by print without a language;
    // any other exception ends in kFailure below.
    return e.status();
  } catch (const std::exception& e) {
    std::fflush(stdout);
    print_error(e.what());
    return kFailure;
  }
  // Reached by commands that set neither printed nor a status of their own, such as set or import:
  // a failure reported without an exception still gives kFailure.
  return messages.failures() > 0 ? kFailure : kSuccess;
}

}  // namespace tlumacz::cli
