// Running the command through posix_spawn, with its standard streams in files.
#include "cli/tests/command_fixture.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>

// Each run builds a complete environment and argument list, starts the program with its three
// standard streams on files in a temporary directory, waits for it to end and only then reads back
// what it printed. The fixture classes put a store under their own temporary core directory and
// point the command at it through TLUMACZ_DIR. Tests then judge a run by its Outcome, by single
// store files, or by comparing snapshots taken before and after.
extern char** environ;

namespace tlumacz::cli::testing {
namespace {

// Inherited entries that are fixed below or named in changes are dropped first and the new values
// appended after, so a change replaces the inherited value. A pair such as {"LANG", ""} only
// drops.
std::vector<std::string> environment_for(const Environment& changes) {
  std::vector<std::string> env;
  auto changed = [&](std::string_view entry) {
    const std::string name(entry.substr(0, entry.find('=')));
    if (name == "TLUMACZ_DIR" || name == "XDG_DATA_HOME" || name == "HOME") return true;
    // Messages in English unless a test asks for a locale.
    if (name == "LC_ALL" || name == "LC_MESSAGES" || name == "LANG" || name == "LANGUAGE") return true;
    for (const auto& change : changes) {
      if (change.first == name) return true;
    }
    return false;
  };
  for (char** entry = environ; *entry; ++entry) {
    if (!changed(*entry)) env.emplace_back(*entry);
  }
  for (const auto& [name, value] : changes) {
    if (!value.empty()) env.push_back(name + "=" + value);
  }
  return env;
}

// The pointers borrow from texts, which must outlive the spawn and stay unmodified until then. The
// closing null ends the array, as argv and envp require.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (std::string& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

}  // namespace

Outcome run_command(const std::vector<std::string>& args, std::string_view input,
                const Environment& env) {
  return run_program(TLUMACZ_COMMAND, args, input, env);
}

Outcome run_program(const std::string& program, const std::vector<std::string>& args,
                std::string_view input, const Environment& env) {
  host::testing::TempDir io;
  const std::string in_path = io.file("in"), out_path = io.file("out"), err_path = io.file("err");
  host::testing::write_native(in_path, input);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A file as input gives the program end of file after the last byte of input.
  posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

  std::vector<std::string> argv_texts{program};
  argv_texts.insert(argv_texts.end(), args.begin(), args.end());
  std::vector<std::string> env_texts = environment_for(env);
  std::vector<char*> argv = pointers(argv_texts), envp = pointers(env_texts);

  Outcome run;
  pid_t pid;
  // posix_spawn returns the error number itself and does no PATH search, so program must be a
  // path.
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    // The failure is recorded without ending the test, and the caller gets status -1 with empty
    // texts.
    ADD_FAILURE() << "cannot run " << program << ": " << std::strerror(spawned);
    return run;
  }
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  // A program ended by a signal has no exit status and gives -1.
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  run.out = host::testing::read_native(out_path);
  run.err = host::testing::read_native(err_path);
  return run;
}

CommandTest::CommandTest() { host::testing::make_native_dir(core.file("Tlumaczenie/Bazowe")); }

Outcome CommandTest::tlumacz(const std::vector<std::string>& args, std::string_view input,
                             const Environment& env) {
  // HOME lies inside the core directory, so whatever a command writes there shows up in
  // snapshot().
  Environment all{{"TLUMACZ_DIR", core.path()}, {"HOME", core.file("home")}};
  all.insert(all.end(), env.begin(), env.end());
  return run_command(args, input, all);
}

std::string CommandTest::store_file(std::string_view relative) const {
  return core.file("Tlumaczenie/" + std::string(relative));
}

void CommandTest::write_store(std::string_view relative, std::string_view content) {
  host::testing::write_native(store_file(relative), content);
}

std::string CommandTest::read_store(std::string_view relative) const {
  return host::testing::read_native(store_file(relative));
}

bool CommandTest::store_has(std::string_view relative) const {
  return host::testing::native_exists(store_file(relative));
}

std::map<std::string, std::string> CommandTest::snapshot() const {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(core.path())) {
    const std::string relative = std::filesystem::relative(entry.path(), core.path()).string();
    // Directories get a marker as content, so a newly made empty one also makes two snapshots
    // differ.
    files[relative] = entry.is_regular_file() ? host::testing::read_native(entry.path().string())
                                              : std::string("<directory>");
  }
  return files;
}

// The escapes are CP852 bytes: Ilo\x98\x86 is Ilość.
const std::string_view kSampleLanguageFile =
    "[Ustawienia]\r\nJ\xa9zyk=angielski\r\n\r\n"
    "[Faktura]\r\nRazem=Total\r\nNabywca=Buyer\r\nIlo\x98\x86=Quantity\r\nDwie^linie=Two^lines\r\n";

SampleStoreTest::SampleStoreTest() {
  write_store("angielski.ini", kSampleLanguageFile);
  // Razem is Sum here but Total in the language file, so a test can tell which of the two was
  // used.
  write_store("Bazowe/angielski.ini", "[Faktura]\r\nSprzedawca=Seller\r\nRazem=Sum\r\n");
  write_store("Struktura.ini", "[Faktura]\r\nUwagi=?\r\n");
}

}  // namespace tlumacz::cli::testing
