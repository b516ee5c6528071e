// The installed package as a user and a host's build meet it: the command
// with its manual page and bash completion, and a pkg-config file with which
// a host's C program builds and runs against the prefix installed to.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "cli/tests/command_fixture.hpp"

namespace tlumacz::cli::testing {
namespace {

namespace fs = std::filesystem;

// Strips the end of the text only. The check for empty comes first because back() needs at least
// one character.
std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

using Words = std::vector<std::string>;

// The commands that "tlumacz --help" lists.
Words commands_in_help() {
  const std::string help = run_command({"--help"}).out;
  // Without the heading, start is npos and substr() below throws, so a changed help layout fails
  // the calling test instead of giving an empty list.
  const std::size_t start = help.find("\nSubcommands:\n");
  // The search starts after the newline that opens the heading, and the first blank line from
  // there ends the section. If none follows, the rest of the text is taken.
  const std::size_t end = help.find("\n\n", start + 1);
  // Exactly two spaces, a lower-case name and a space: a line "  print  ..." gives "print", while
  // description lines that are indented further do not match.
  const std::regex command_line(R"(^  ([a-z][a-z-]*) )");
  Words commands;
  std::istringstream lines(help.substr(start, end - start));
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, command_line)) commands.push_back(match[1]);
  }
  return commands;
}

// The package is installed once for the whole suite, and the tests share that prefix, so they must
// leave it unchanged.
class CliInstall : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = new host::testing::TempDir();
    // CMake installs what the build directory already holds and does not build it first. The
    // outcome is kept here and checked in SetUp().
    installed_ = run_program(CMAKE_COMMAND, {"--install", TLUMACZ_BINARY_DIR, "--prefix", prefix_->path()});
  }
  static void TearDownTestSuite() {
    delete prefix_;
    prefix_ = nullptr;
  }
  // A fatal failure in SetUp() makes GoogleTest skip the test body, so a failed installation is
  // reported with its output for each test of the suite.
  void SetUp() override { ASSERT_EQ(installed_.status, 0) << installed_.out << installed_.err; }

  static std::string installed(std::string_view relative) { return prefix_->file(relative); }
  // PKG_CONFIG_LIBDIR replaces pkg-config's built-in search path. Pointing it at a folder that
  // does not exist keeps a tlumacz.pc from the system out of the result, which leaves the one
  // under the prefix.
  static Outcome pkg_config(const std::vector<std::string>& args) {
    return run_program(PKG_CONFIG, args,
                       "", {{"PKG_CONFIG_PATH", installed(TLUMACZ_INSTALL_LIBDIR "/pkgconfig")},
                            {"PKG_CONFIG_LIBDIR", "/nonexistent"}});
  }

  // Owned by the suite: made in SetUpTestSuite(), deleted in TearDownTestSuite(), and null outside
  // that time, so installed() may be called only in between.
  static host::testing::TempDir* prefix_;
  static Outcome installed_;
};

host::testing::TempDir* CliInstall::prefix_ = nullptr;
Outcome CliInstall::installed_;

TEST_F(CliInstall, CommandWithManualPageAndCompletion) {
  const Outcome version = run_program(installed("bin/tlumacz"), {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "tlumacz " TLUMACZ_VERSION "\n");

  ASSERT_TRUE(fs::exists(installed("share/man/man1/tlumacz.1")));
  const std::string man = host::testing::read_native(installed("share/man/man1/tlumacz.1"));
  EXPECT_NE(man.find(".TH TLUMACZ \"1\""), std::string::npos);
  EXPECT_NE(man.find("tlumacz \\- translate printouts"), std::string::npos);
  // The newline after the name makes the whole heading match, so a longer command name that starts
  // the same way does not count.
  for (const std::string& command : commands_in_help()) {
    EXPECT_NE(man.find(".SS " + command + "\n"), std::string::npos) << command;
  }
  // The manual page writes a hyphen as \- in its source, so the text searched for is
  // \-\-use\-fuzzy.
  EXPECT_NE(man.find("\\-\\-use\\-fuzzy"), std::string::npos);
  for (const char* section : {".SH \"EXIT STATUS\"", ".SH ENVIRONMENT", ".SH FILES", ".SH EXAMPLES",
                              ".SH \"WINDOW SCRIPTS\""}) {
    EXPECT_NE(man.find(section), std::string::npos) << section;
  }
  EXPECT_NE(man.find("tlumacz.lock"), std::string::npos);
  EXPECT_TRUE(fs::exists(installed("share/bash-completion/completions/tlumacz")));
  // The installed command finds its catalog under share/locale.
  EXPECT_TRUE(fs::exists(installed("share/locale/pl/LC_MESSAGES/tlumacz.mo")));
  // The misspelt command makes the program suggest "print", and the Polish wording shows that the
  // installed catalog was loaded.
  const Outcome polish = run_program(installed("bin/tlumacz"), {"prnt"}, "", {{"LANG", "pl_PL.UTF-8"}});
  EXPECT_NE(polish.err.find("czy chodziło o print?"), std::string::npos) << polish.err;
}

#ifdef TLUMACZ_SCREEN_MODULE
// The installed command finds the on-screen module in the library directory:
// without a display, it is the module that says so.
TEST_F(CliInstall, CommandLoadsTheOnScreenModuleInstalledBesideTheLibrary) {
  EXPECT_TRUE(fs::exists(installed(TLUMACZ_INSTALL_LIBDIR "/" TLUMACZ_SCREEN_MODULE)));
  host::testing::TempDir store;
  // Both display variables are emptied so that the outcome is the same on a machine that has a
  // display.
  const Outcome shown = run_program(installed("bin/tlumacz"),
                                    {"editor", "--dir", store.path(), "--language", "angielski"},
                                    "", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
  EXPECT_NE(shown.status, 0);
  EXPECT_NE(shown.err.find("no display (DISPLAY is not set)"), std::string::npos) << shown.err;
}
#endif

// A program built with pkg-config's flags runs as it is: the library's
// directory is its RPATH, so no variable (LD_LIBRARY_PATH) and no ldconfig
// is needed.
TEST_F(CliInstall, HostProgramBuiltWithPkgConfigRunsAsItIs) {
  const Outcome prefix = pkg_config({"--variable=prefix", "tlumacz"});
  ASSERT_EQ(prefix.status, 0) << prefix.err;
  // The .pc file must report the prefix given to the install command, since the flags checked
  // below are built on it.
  EXPECT_EQ(trimmed(prefix.out), prefix_->path());

  const Outcome cflags = pkg_config({"--cflags", "tlumacz"});
  EXPECT_EQ(trimmed(cflags.out), "-I" + installed("include"));
  const std::string libdir = installed(TLUMACZ_INSTALL_LIBDIR);
  const Outcome libs = pkg_config({"--libs", "tlumacz"});
  EXPECT_EQ(trimmed(libs.out), "-L" + libdir + " -Wl,-rpath," + libdir + " -ltlumacz");
  EXPECT_TRUE(fs::exists(libdir + "/libtlumacz.so"));

  host::testing::TempDir work;
  // The exit status tells the failures apart: 2 for a wrong argument count, 3 for a language that
  // could not be added. The phrase is stored as "Razem" but asked for as "Razem:", so the expected
  // "Total:" also shows that the colon is carried over.
  host::testing::write_native(work.file("host.c"),
                              "#include <stdio.h>\n"
                              "#include <tlumacz/tlumacz.h>\n"
                              "int main(int argc, char** argv) {\n"
                              "  if (argc != 2) return 2;\n"
                              "  tlumacz_set_public_variable(\"KatalogOsnowy\", argv[1]);\n"
                              "  if (!tlumacz_engine_add_language(\"angielski\")) return 3;\n"
                              "  tlumacz_engine_add_translation(\"angielski\", \"Faktura\", \"Razem\", \"Total\");\n"
                              "  char* text = TXTTRANSLATE(\"Razem:\", TLUMACZ_SWITCH_ON, \"angielski\", \"Faktura\");\n"
                              "  puts(text);\n"
                              "  tlumacz_free(text);\n"
                              "  return 0;\n"
                              "}\n");
  std::vector<std::string> compile{work.file("host.c"), "-o", work.file("host")};
#ifdef C_SANITIZE_FLAG
  // The host program gets the sanitizer flag too, as a sanitizer's runtime generally has to be
  // linked into the executable that loads the library.
  compile.push_back(C_SANITIZE_FLAG);
#endif
  // The flags go after the source file, and libs last, because a linker may drop a library named
  // before the code that uses it. They are split at white space, so the prefix must contain none.
  for (const Outcome* flags : {&cflags, &libs}) {
    std::istringstream words(flags->out);
    for (std::string word; words >> word;) compile.push_back(word);
  }
  const Outcome compiled = run_program(C_COMPILER, compile);
  ASSERT_EQ(compiled.status, 0) << compiled.err;

  // The program's argument is the folder it sets as KatalogOsnowy. With LD_LIBRARY_PATH empty, the
  // library has to be found through the RPATH.
  const Outcome ran = run_program(work.file("host"), {work.path()}, "", {{"LD_LIBRARY_PATH", ""}});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, "Total:\n");
}

// The installed command finds what it needs relative to its own place, so a
// prefix that is moved (or installed with DESTDIR and unpacked elsewhere)
// still works.
TEST_F(CliInstall, CommandRunsFromAMovedPrefix) {
  host::testing::TempDir moved;
  // Copied rather than moved, because other tests still use the prefix. Symbolic links stay links,
  // as they would when a package is unpacked.
  fs::copy(prefix_->path(), moved.path(), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  const std::string command = moved.file("bin/tlumacz");
  const Outcome version = run_program(command, {"--version"}, "", {{"LD_LIBRARY_PATH", ""}});
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out, "tlumacz " TLUMACZ_VERSION "\n");
#ifdef TLUMACZ_SCREEN_MODULE
  host::testing::TempDir store;
  const Outcome shown = run_program(command, {"editor", "--dir", store.path()}, "",
                                    {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"LD_LIBRARY_PATH", ""}});
  EXPECT_NE(shown.err.find("no display (DISPLAY is not set)"), std::string::npos) << shown.err;
#endif
}

// The completion function of the bash completion file, run for a command line
// whose last word is being completed; with home, as a user whose home that is
// and who has no TLUMACZ_DIR.
std::vector<std::string> complete(const std::vector<std::string>& words, const std::string& home = "",
                                  const std::string& locale = "") {
  // The variables are set before the completion file is sourced. Without home or locale, the
  // environment of the test is left as it is.
  std::string script = home.empty() ? "" : "HOME='" + home + "'; unset TLUMACZ_DIR XDG_DATA_HOME\n";
  if (!locale.empty()) script += "export LANG='" + locale + "'; unset LC_ALL LC_MESSAGES\n";
  script += "source '" TLUMACZ_COMPLETION "'\nCOMP_WORDS=(";
  // Single quotes keep the shell from expanding a word, so "~" reaches the completion function as
  // typed. A word must not contain a single quote itself.
  for (const std::string& word : words) script += "'" + word + "' ";
  // COMP_CWORD is the index of the last word: for tlumacz, help, st it is 2. The list of words
  // must therefore not be empty.
  script += ")\nCOMP_CWORD=" + std::to_string(words.size() - 1) +
            "\n_tlumacz\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
  const Outcome run = run_program(BASH, {"--norc", "-c", script});
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> replies;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    // With no replies, printf still prints one empty line, which is dropped here so that the
    // result is an empty list.
    if (!line.empty()) replies.push_back(line);
  }
  return replies;
}

TEST(CliCompletion, CommandsOptionsAndLanguages) {
  host::testing::TempDir core;
  host::testing::make_native_dir(core.file("Tlumaczenie"));
  // The bytes c5 82 are the letter ł in UTF-8.
  host::testing::write_native(core.file("Tlumaczenie/w\xc5\x82oski.ini"), "");
  const Words commands = commands_in_help();
  Words words = commands;
  // The help does not list "help" among what commands_in_help() returns, yet completion offers it,
  // last. The lists are compared in order.
  words.push_back("help");
  EXPECT_EQ(complete({"tlumacz", ""}), words);
  EXPECT_EQ(complete({"tlumacz", "help", "st"}), Words{"status"});
  EXPECT_NE(std::find(commands.begin(), commands.end(), "import"), commands.end());
  // The value of --dir must be skipped: "x" is not the command, so "st" is still completed as one.
  EXPECT_EQ(complete({"tlumacz", "--dir", "x", "st"}), Words{"status"});
  EXPECT_EQ(complete({"tlumacz", "import", "-l", "angielski", "--d"}), Words{"--dry-run"});
  EXPECT_EQ(complete({"tlumacz", "languages", ""}), (Words{"list", "add", "delete"}));
  EXPECT_EQ(complete({"tlumacz", "--charset", "u"}), Words{"utf-8"});
  // "angielski" is offered although this store has no file for it. Cases that depend on the store
  // use TLUMACZ_COMMAND as the first word.
  EXPECT_EQ(complete({TLUMACZ_COMMAND, "--dir", core.path(), "print", "-l", ""}),
            (Words{"angielski", "włoski"}));
  EXPECT_EQ(complete({TLUMACZ_COMMAND, "--dir", core.path(), "languages", "delete", "w"}),
            Words{"włoski"});
  EXPECT_EQ(complete({TLUMACZ_COMMAND, "ui", "sample-w"}), Words{"sample-window"});
  // The same reply as without a locale: the names offered do not change with the language of the
  // messages.
  EXPECT_EQ(complete({TLUMACZ_COMMAND, "ui", "sample-w"}, "", "pl_PL.UTF-8"), Words{"sample-window"});
  EXPECT_EQ(complete({TLUMACZ_COMMAND, "ui", "sample-window", "--"}), Words{});
}

TEST(CliCompletion, DocumentsOfTheStoreAndAHomeFolderThatItDoesNotFill) {
  host::testing::TempDir home;
  host::testing::make_native_dir(home.file("Tlumaczenie"));
  host::testing::write_native(home.file("Tlumaczenie/angielski.ini"), "[Faktura]\r\nA=a\r\n");
  host::testing::write_native(home.file("Tlumaczenie/Struktura.ini"), "[Korekta]\r\nB=?\r\n");
  // The documents come from both files: Faktura from the language file and Korekta from
  // Struktura.ini.
  EXPECT_EQ(complete({TLUMACZ_COMMAND, "--dir", "~", "print", "-d", ""}, home.path()),
            (Words{"Faktura", "Korekta"}));
  EXPECT_EQ(complete({TLUMACZ_COMMAND, "--dir", "~/", "set", "-l", "angielski", "-d", "K"}, home.path()),
            Words{"Korekta"});
  // Without a store, completion makes none.
  host::testing::TempDir empty_home;
  EXPECT_EQ(complete({TLUMACZ_COMMAND, "print", "-l", ""}, empty_home.path()), Words{});
  EXPECT_EQ(complete({TLUMACZ_COMMAND, "print", "-d", ""}, empty_home.path()), Words{});
  // Asking for languages and for documents must both leave the home folder untouched.
  EXPECT_TRUE(std::filesystem::is_empty(empty_home.path()));
}

// The long options that a command's help lists.
std::set<std::string> options_in_help(const std::vector<std::string>& command) {
  std::vector<std::string> args = command;
  args.push_back("--help");
  const Outcome help = run_command(args);
  std::set<std::string> options;
  // A short option before the long one is skipped: "  -l,--language" gives "--language". The group
  // for it does not capture, so match[1] is the long name.
  const std::regex option_line(R"(^  (?:-[a-zA-Z],)?(--[a-z][a-z-]*))");
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, option_line)) options.insert(match[1]);
  }
  return options;
}

TEST(CliCompletion, OffersTheOptionsThatEachCommandHas) {
  // The first entry is an empty command, which stands for the options of tlumacz itself.
  std::vector<Words> commands{Words{}};
  for (const std::string& name : commands_in_help()) commands.push_back({name});
  for (const Words& command : commands) {
    Words line{"tlumacz"};
    line.insert(line.end(), command.begin(), command.end());
    line.push_back("--");
    const Words offered = complete(line);
    // Compared as sets, so order is free, but an option missing from either the completion or the
    // help fails the test.
    EXPECT_EQ(std::set<std::string>(offered.begin(), offered.end()), options_in_help(command))
        << (command.empty() ? "tlumacz" : command.front());
  }
}

// Every message of the command that goes through tr() or trn() has its Polish
// translation in po/pl.po.
TEST(CliCatalog, PolishCatalogHoldsEveryMessage) {
  host::testing::TempDir io;
  // trn:1,2 tells xgettext that the first argument is the singular and the second the plural.
  std::vector<std::string> args{"--keyword=tr", "--keyword=trn:1,2", "--from-code=UTF-8", "--language=C++",
                                "-o", io.file("tlumacz.pot")};
  // The iterator does not descend into subfolders, so each folder with messages has to be named
  // here.
  for (const char* folder : {"/cli", "/cli/po", "/cli/ui"}) {
    for (const fs::directory_entry& entry : fs::directory_iterator(TLUMACZ_SOURCE_DIR + std::string(folder))) {
      if (entry.path().extension() == ".cpp") args.push_back(entry.path().string());
    }
  }
  const Outcome extracted = run_program(XGETTEXT, args);
  ASSERT_EQ(extracted.status, 0) << extracted.err;
  // The order of the files matters: msgcmp checks that the first holds a translation for each
  // message of the second, and fails otherwise.
  const Outcome compared =
      run_program(MSGCMP, {TLUMACZ_SOURCE_DIR "/po/pl.po", io.file("tlumacz.pot")});
  EXPECT_EQ(compared.status, 0) << compared.err;
}

}  // namespace
}  // namespace tlumacz::cli::testing
