// The command line of tlumacz: global options, one subcommand per command,
// and the mapping of outcomes to exit statuses.
#include "cli/app.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string_view>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/message_language.hpp"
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

constexpr const char* kFooter =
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
    "exist, and with 1 when there is no store yet.";

// The options of every command, and the command that the parse chose.
struct Commands {
  GlobalOptions global;
  PrintOptions print;
  TranslateOptions translate;
  LanguagesOptions languages;
  PhrasesOptions phrases;
  SetOptions set;
  SetOptions unset;
  ForgetOptions forget;
  StatusOptions status;
  SuggestOptions suggest;
  ExportOptions export_po;
  ImportOptions import_po;
  UiOptions ui;
  bool print_ask_language = false;
  EditorOptions editor;
  NoticesOptions notices;
  // Set by a command that needs no store (notices): none is opened.
  bool store_free = false;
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

std::vector<std::string> marked_arguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = argc - 1; i > 0; --i) {
    std::string arg = argv[i];
    if (arg.size() >= 2 && arg.front() == '[' && arg.back() == ']') arg.push_back(kWholeMark);
    args.push_back(std::move(arg));
  }
  return args;  // in reverse, as CLI11 parses them
}

std::string unmarked(std::string arg) {
  if (!arg.empty() && arg.back() == kWholeMark) arg.pop_back();
  return arg;
}

// What an option takes, as its help shows it.
std::string metavariable(const CLI::Option& option) {
  const std::vector<std::string>& long_names = option.get_lnames();
  const std::string name = long_names.empty() ? option.get_name(true) : "--" + long_names.front();
  if (name == "--language" || name == "NAME") return "LANGUAGE";
  if (name == "--document") return "DOCUMENT";
  if (name == "--dir") return "DIR";
  if (name == "--charset") return "CHARSET";
  if (name == "--output" || name == "--script" || name == "FILE") return "FILE";
  return name == "TEXT" || name == "PHRASE" || name == "TRANSLATION" ? name : "TEXT";
}

// Every option of the command and of those below it that takes a value
// takes the mark off it and names what it takes.
void finish_options(CLI::App& command) {
  for (CLI::Option* option : command.get_options()) {
    if (option->get_type_name().empty()) continue;  // a flag
    option->transform([](std::string value) { return unmarked(std::move(value)); }, "");
    option->type_name(metavariable(*option));
  }
  for (CLI::App* sub : command.get_subcommands({})) finish_options(*sub);
}

// "tlumacz help [COMMAND...]" is "tlumacz [COMMAND...] --help"; args are
// in reverse.
void help_as_option(std::vector<std::string>& args) {
  if (args.empty() || args.back() != "help") return;
  args.pop_back();
  args.insert(args.begin(), "--help");
}

// The text with its words on lines of at most 78 characters.
std::string wrapped(const std::string& text) {
  std::string out, line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    if (!line.empty() && line.size() + 1 + word.size() > 78) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  return out + line;
}

// A command: its summary for the list of commands, the details for its own
// help.
CLI::App* add_command(CLI::App& parent, const std::string& name, const std::string& summary,
                      const std::string& details) {
  CLI::App* command = parent.add_subcommand(name, summary);
  command->footer(wrapped(details));
  return command;
}

// Runs action when the subcommand is the one given.
void when_chosen(CLI::App* command, Commands& c, std::function<void()> action) {
  command->callback([&c, action = std::move(action)] { c.chosen = action; });
}

// The same for a command that only reads the store when is_query says so
// (always, without it): it makes no folder.
void when_chosen_query(CLI::App* command, Commands& c, std::function<void()> action,
                       std::function<bool()> is_query = [] { return true; }) {
  command->callback([&c, action = std::move(action), is_query = std::move(is_query)] {
    c.chosen = action;
    c.global.query = is_query();
  });
}

// Stores an option that may be absent in an optional.
CLI::Option* add_optional(CLI::App* command, const std::string& name,
                          std::optional<std::string>& target, const std::string& help) {
  return command->add_option_function<std::string>(
      name, [&target](const std::string& value) { target = value; }, help);
}

void add_language(CLI::App* command, std::string& target) {
  command->add_option("--language,-l", target, "translation language, such as angielski")
      ->required();
}

void add_document(CLI::App* command, std::string& target) {
  command->add_option("--document,-d", target, "document (dictionary), such as Faktura")
      ->required();
}

void add_print(CLI::App& app, Commands& c) {
  CLI::App* print = add_command(
      app, "print", "translate a printout, as the host prints a document",
      "Each line of FILE (standard input without FILE or with \"-\") is "
      "one text, looked up as the host looks up the texts it prints; where a line holds a tab, "
      "only the part before the first tab is a text and the rest is printed as it stands; a "
      "blank text is printed as it stands. Line ends (LF or CRLF) are kept. The language must "
      "be one that 'tlumacz languages' lists. The translated document goes to standard output, "
      "the notice of missing phrases to standard error. When the missing phrases cannot be "
      "recorded in the store (the store lock held by another program for longer than the wait, "
      "a read-only store, a full disk, a structure file that cannot be read whole), the "
      "document is still printed, a message on standard error says why, and the exit status "
      "is 3.");
  CLI::Option* language =
      print->add_option("--language,-l", c.print.language, "translation language, such as angielski");
  CLI::Option* ask = print->add_flag(
      "--ask-language", c.print_ask_language,
      "ask for the language in the printout language dialog first (\"polski\" prints the "
      "document untranslated; \"Anuluj\" prints nothing and exits with 1)");
  language->excludes(ask);
  add_document(print, c.print.document);
  print->add_option("FILE", c.print.file, "the printout, one text per line");
  when_chosen(print, c, [&c, language] {
    if (c.print_ask_language) {
      c.exit_status = run_print_asking_language(c.print, c.global.headless);
      c.printed = c.exit_status == kSuccess;
    } else if (language->count() == 0) {
      throw CommandError(kUsage, tr("--language or --ask-language is required (see 'tlumacz help print')"));
    } else {
      run_print(c.print);
      c.printed = true;
    }
  });
}

void add_choose_language(CLI::App& app, Commands& c) {
  CLI::App* choose = add_command(
      app, "choose-language", "ask for the printout language in its dialog",
      "Shows the printout language dialog on screen: \"polski\" and the languages of the "
      "store, the last choice preselected. \"Drukuj\" (or F5) prints the chosen language and "
      "exits with 0, and the choice is kept for the next run; \"Anuluj\" or the close box "
      "prints nothing and exits with 1. Without a display, script the dialog with "
      "'tlumacz ui --script FILE choose-language'.");
  when_chosen(choose, c, [&c] { c.exit_status = run_choose_language(c.global.headless); });
}

void add_translate(CLI::App& app, Commands& c) {
  CLI::App* translate = add_command(
      app, "translate", "translate single texts",
      "One result per line, each TEXT looked up as a printout looks it up, with the language "
      "and document given for these texts only. A query: a text without a translation is not "
      "recorded in the store unless --record is given (a printout records it). Give texts "
      "that begin with \"-\" after \"--\".");
  add_optional(translate, "--language,-l", c.translate.language, "translation language");
  add_document(translate, c.translate.document);
  translate->add_flag("--record", c.translate.record,
                      "record the texts without a translation in the structure file, as a "
                      "printout does");
  translate->add_flag("--no-translate", c.translate.no_translate,
                      "switch translation off: the texts come back as they are");
  translate->add_flag("--json", c.translate.json, "print a JSON array of {text, translation}");
  translate->add_option("TEXT", c.translate.texts, "texts to translate")->required();
  when_chosen_query(translate, c, [&c] { run_translate(c.translate); },
                    [&c] { return !c.translate.record; });
}

void add_languages(CLI::App& app, Commands& c) {
  CLI::App* languages = add_command(
      app, "languages", "list, add or delete languages",
      "Without a subcommand the languages are listed. Adding a language creates its language "
      "file; deleting one deletes that file, and its default file stays.");
  languages->add_flag("--json", c.languages.json, "print the list as a JSON array");
  languages->require_subcommand(0, 1);
  languages->add_subcommand("list", "list the languages (the default)");
  CLI::App* add = languages->add_subcommand("add", "add a language: create its language file");
  add->add_option("NAME", c.languages.name, "language name")->required();
  add->add_flag("--new", c.languages.allow_new,
                "add the language even when its name is near to a listed one");
  CLI::App* remove = languages->add_subcommand(
      "delete", "delete a language's language file (its default file stays)");
  remove->footer(wrapped(
      "Asks first when standard input is a terminal; otherwise --yes is needed. Standard error "
      "says how many translations went with the file."));
  remove->add_option("NAME", c.languages.name, "language name")->required();
  remove->add_flag("--yes,-y", c.languages.yes, "delete without asking");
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
      app, "phrases", "list the phrases of a document with their translations",
      "The rows of the translation editor: phrase, translation "
      "and default translation (\"?\" for a phrase met without any), separated by tabs; tabs, "
      "line breaks and backslashes inside texts are written \\t, \\n, \\r and \\\\, and \"^\" "
      "stands for a carriage return as in the store. In --json, structure_only is true for a "
      "phrase known only from the structure file (its default is shown as \"?\"), so that a "
      "default translation \"?\" can be told from it. The language must be one that 'tlumacz "
      "languages' lists; one without a language file gets one, as in the editor.");
  add_language(phrases, c.phrases.language);
  add_document(phrases, c.phrases.document);
  phrases->add_flag("--json", c.phrases.json,
                    "print a JSON array of {phrase, translation, default, structure_only}");
  when_chosen_query(phrases, c, [&c] { run_phrases(c.phrases); });
}

void add_set_and_unset(CLI::App& app, Commands& c) {
  CLI::App* set = add_command(
      app, "set", "set the translation of a phrase",
      "PHRASE is taken as a printout looks it up: a label's trailing run of colons and spaces "
      "(as in \"Do zapłaty: \") is left out of the key, and a printout puts it back after the "
      "translation; standard error says which key was used. Carriage returns in PHRASE and "
      "TRANSLATION are stored as \"^\", as the host stores them. The language must have a "
      "language file. A new document whose name is near to one the language has (\"faktura\" "
      "beside \"Faktura\") is refused as a likely typo unless --new is given.");
  add_language(set, c.set.language);
  add_document(set, c.set.document);
  set->add_flag("--new", c.set.allow_new, "make a new document even when its name is near to a known one");
  set->add_option("PHRASE", c.set.phrase, "the text as the host prints it")->required();
  set->add_option("TRANSLATION", c.set.translation, "its translation")->required();
  when_chosen(set, c, [&c] { run_set(c.set); });

  CLI::App* unset = add_command(
      app, "unset", "remove the translation of a phrase",
      "The phrase is taken as set takes it. The language must have a language file, and the "
      "phrase a translation in it; a phrase met in a printout stays known, with no "
      "translation.");
  add_language(unset, c.unset.language);
  add_document(unset, c.unset.document);
  unset->add_option("PHRASE", c.unset.phrase, "the text as the host prints it")->required();
  when_chosen(unset, c, [&c] { run_unset(c.unset); });
}

void add_forget(CLI::App& app, Commands& c) {
  CLI::App* forget = add_command(
      app, "forget", "remove recorded phrases, or a whole document, from the structure file",
      "Undoes what a printout recorded by mistake: the PHRASEs (taken as set takes a phrase) "
      "of the document in the structure file, or, without PHRASE, the document with every "
      "phrase recorded for it. Translations stay. One save under the store lock, keeping what "
      "other programs wrote; all or nothing: a phrase that the document has not recorded "
      "leaves the file as it was, with exit status 1. Standard error says what went.");
  add_document(forget, c.forget.document);
  forget->add_option("PHRASE", c.forget.phrases, "a recorded phrase, as a printout printed it");
  when_chosen(forget, c, [&c] { run_forget(c.forget); });
}

void add_status(CLI::App& app, Commands& c) {
  CLI::App* status = add_command(
      app, "status", "show translation coverage per language and document",
      "Phrases translated, with only a "
      "default translation, and missing, in numbers and per cent. Without --language, every "
      "language with a language file.");
  add_optional(status, "--language,-l", c.status.language, "only this language");
  add_optional(status, "--document,-d", c.status.document, "only this document");
  status->add_flag("--json", c.status.json, "print a JSON array of the counts");
  when_chosen_query(status, c, [&c] { run_status(c.status); });
}

void add_suggest(CLI::App& app, Commands& c) {
  CLI::App* suggest = add_command(
      app, "suggest", "suggest translations from the language's other documents",
      "For each phrase that has no translation (none, or blanks only, in the language file and "
      "the default file), the translations that the store holds for the same phrase in the "
      "language's other documents: equal after trimming and without a label's trailing run of "
      "colons and spaces (\"Data:\" gets \"Date:\" from \"Data\"), or, marked similar "
      "and listed after the exact ones, equal only without regard to case and accents. "
      "The translation that most documents give comes first. One line per suggestion: "
      "document, phrase, translation, \"exact\" or \"similar\", then each document it comes "
      "from, separated by tabs and escaped as in 'tlumacz phrases'; phrases without a "
      "suggestion are not listed. --apply stores the first suggestion of each phrase when it "
      "is exact, in one save (all or nothing), and writes a summary to standard error; "
      "--dry-run prints those changes as 'tlumacz import --dry-run' does and writes nothing. "
      "The language must have a language file.");
  add_language(suggest, c.suggest.language);
  add_optional(suggest, "--document,-d", c.suggest.document, "only this document");
  CLI::Option* json = suggest->add_flag(
      "--json", c.suggest.json,
      "print a JSON array of {phrase, document, suggestions: [{translation, documents, exact}]}");
  CLI::Option* apply = suggest->add_flag(
      "--apply", c.suggest.apply, "store the first exact suggestion of each phrase");
  suggest->add_flag("--dry-run", c.suggest.dry_run, "with --apply: print the changes, write nothing")
      ->needs(apply);
  json->excludes(apply);
  when_chosen_query(suggest, c, [&c] { run_suggest(c.suggest); },
                    [&c] { return !c.suggest.apply || c.suggest.dry_run; });
}

void add_export_and_import(CLI::App& app, Commands& c) {
  CLI::App* export_po = add_command(
      app, "export", "write a language's translations as a GNU gettext PO file",
      "One entry per phrase of each document: msgctxt is the "
      "document, msgid the phrase, msgstr the translation, a comment the default translation. "
      "A stored \"^\" is written as a carriage return (\\r) and a stored carriage return as "
      "\"^\", so import gives every text back exactly. A translation of blanks only, which the "
      "host does not print, is written as none; one that gettext refuses because its line feeds "
      "at the start or end differ from the phrase's is written as none too, with the "
      "translation in a comment (import then leaves it as it is). No entry is marked fuzzy, "
      "except with --suggest: an entry without a translation that has a suggestion (see "
      "'tlumacz suggest') gets the first one as its msgstr, marked fuzzy, with a comment "
      "naming the documents it comes from; import skips such entries unless --use-fuzzy.");
  add_language(export_po, c.export_po.language);
  add_optional(export_po, "--document,-d", c.export_po.document, "only this document");
  export_po->add_flag("--suggest", c.export_po.suggest,
                      "write suggestions as fuzzy translations of untranslated entries");
  export_po->add_option("-o,--output", c.export_po.output, "the PO file (standard output: -)");
  when_chosen_query(export_po, c, [&c] { run_export(c.export_po); });

  CLI::App* import_po = add_command(
      app, "import", "set the translations of a PO file",
      "Sets every translated entry of a PO file (UTF-8, as export writes it) in the language "
      "file, in one save. Skipped and counted: fuzzy entries (guesses, such as msgmerge makes; "
      "--use-fuzzy takes them) and untranslated ones (msgstr empty or blanks only). Standard "
      "error gets a summary: translations set (the phrase had none), changed, unchanged, "
      "skipped as fuzzy, skipped as untranslated. Nothing is changed unless the whole file is "
      "good: no NUL character in a string, a msgctxt that names a document in every entry, and "
      "a header X-Tlumacz-Language (as export writes it) that names the language imported "
      "into, unless --force. --dry-run prints one line per change on standard output: \"set\" "
      "or \"changed\", document, phrase, old and new translation, separated by tabs and "
      "escaped as in 'tlumacz phrases'.");
  add_language(import_po, c.import_po.language);
  import_po->add_option("FILE", c.import_po.file, "the PO file (standard input: -)")->required();
  import_po->add_flag("--use-fuzzy", c.import_po.use_fuzzy,
                      "take fuzzy entries as translations, as msgfmt --use-fuzzy does");
  import_po->add_flag("--dry-run", c.import_po.dry_run, "print the changes and write nothing");
  import_po->add_flag("--force", c.import_po.force,
                      "import a file made for another language");
  when_chosen(import_po, c, [&c] { run_import(c.import_po); });
}

void add_ui(CLI::App& app, Commands& c) {
  CLI::App* ui = add_command(
      app, "ui", "run a window command, scripted or on screen",
      "Runs COMMAND with ARGS. With --script FILE (\"-\" for standard input) it runs on the "
      "headless window backend: each line of FILE is one JSON step, and after each step one "
      "line of JSON, the state of every window, goes to standard output; the steps and answers "
      "are described in 'man tlumacz', section WINDOW SCRIPTS. The exit status is the "
      "command's own; a malformed line ends the run with 2.");
  ui->footer(ui->get_footer() + "\n\nWindow commands:\n" + ui_command_list());
  ui->prefix_command();
  ui->fallthrough(false);
  add_optional(ui, "--script", c.ui.script, "the script of steps, one JSON object a line");
  when_chosen(ui, c, [&c, ui] {
    for (const std::string& arg : ui->remaining()) c.ui.command.push_back(unmarked(arg));
    c.ui.headless = c.global.headless;
    c.exit_status = run_ui(c.ui);
  });
}

// The editor, on the backend in place, as the window command "editor".
void add_editor(CLI::App& app, Commands& c) {
  CLI::App* editor = add_command(
      app, "editor", "the translation editor window",
      "Opens the translation editor, in which a language's translations of a dictionary are "
      "added, changed and deleted, and returns when it is closed. It opens on the first "
      "language and the dictionary Faktura; --language and --document pick another in the "
      "window's pickers, as a person would, and must each be an entry of its list. "
      "'tlumacz ui --script FILE editor [OPTIONS]' drives it from a script instead.");
  add_optional(editor, "--language,-l", c.editor.language, "the language to pick first");
  add_optional(editor, "--document,-d", c.editor.document, "the dictionary to pick first");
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
  notices->callback([&c] {
    c.chosen = [&c] { run_notices(c.notices); };
    c.store_free = true;
  });
}

// The commands, each with the function that adds it with its options.
struct CommandAdder {
  std::initializer_list<std::string_view> names;
  void (*add)(CLI::App&, Commands&);
};
const CommandAdder kCommands[] = {
    {{"print"}, add_print},       {{"translate"}, add_translate},
    {{"languages"}, add_languages}, {{"phrases"}, add_phrases},
    {{"set", "unset"}, add_set_and_unset}, {{"forget"}, add_forget},
    {{"status"}, add_status},
    {{"suggest"}, add_suggest},   {{"export", "import"}, add_export_and_import},
    {{"editor"}, add_editor},     {{"choose-language"}, add_choose_language},
    {{"ui"}, add_ui},             {{"notices"}, add_notices},
};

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
    if (word == "--dir" || word == "--charset") {
      ++i;
    } else if (word == "--version") {
      return {};
    } else if (word == "--help" || word == "-h") {
      return all;
    } else if (!word.starts_with("-")) {
      for (const CommandAdder* command : all) {
        if (names_command(*command, word)) return {command};
      }
      return all;
    }
  }
  return all;
}

void make_app(CLI::App& app, Commands& c, const std::vector<const CommandAdder*>& commands) {
  app.set_version_flag("--version", std::string("tlumacz ") + TLUMACZ_VERSION);
  app.footer(kFooter);
  app.fallthrough();
  app.require_subcommand(1);
  app.add_option("--dir", c.global.dir, "core directory (KatalogOsnowy) that holds Tlumaczenie/");
  app.add_option("--charset", c.global.charset,
                 "host character set of the store: cp852 (the default) or utf-8");
  app.add_flag("--headless", c.global.headless,
               "window commands without windows on screen: no input comes, so each window "
               "closes as a person leaving would");
  for (const CommandAdder* command : commands) command->add(app, c);
}

void print_error(const std::string& message) {
  std::fprintf(stderr, "tlumacz: %s\n", message.c_str());
}

}  // namespace

int run(int argc, char** argv) {
  choose_message_language(argc > 0 ? argv[0] : nullptr);
  Commands commands;
  CLI::App app("tlumacz: translate printouts, check coverage and hand work to translators.",
               "tlumacz");
  make_app(app, commands, commands_needed(argc, argv));
  finish_options(app);
  try {
    std::vector<std::string> args = marked_arguments(argc, argv);
    help_as_option(args);
    app.parse(args);
  } catch (const CLI::Success& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    print_error(parse_error_message(app, e));
    return kUsage;
  }
  TerminalMessages messages;
  try {
    if (!commands.store_free) open_store(commands.global);
    pickers::install_table_fillers();
    commands.chosen();
    finish_output();
    if (commands.printed && messages.failures() > 0) return kNotRecorded;
    if (commands.exit_status) return *commands.exit_status;
  } catch (const CommandError& e) {
    std::fflush(stdout);
    print_error(e.what());
    return e.status();
  } catch (const std::exception& e) {
    std::fflush(stdout);
    print_error(e.what());
    return kFailure;
  }
  return messages.failures() > 0 ? kFailure : kSuccess;
}

}  // namespace tlumacz::cli
