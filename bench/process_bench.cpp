// Whole processes next to their peers, each pair in one benchmark so that
// the counter "ratio" (ours over the peer's) comes from one run: a printout
// of new phrases and a first translation from a large language file against
// a small gettext program (bench/peer/gettext_print.c) with dgettext per line
// from a msgfmt-compiled catalog of the same translations, and the command's
// status report against loading each file of the store once.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/ini_file.hpp"
#include "host/testing/testing.hpp"

extern char** environ;

namespace tlumacz::bench {
namespace {

using Clock = std::chrono::steady_clock;
using host::testing::write_native;

std::string numbered(const char* format, int i) {
  char text[96];
  std::snprintf(text, sizeof text, format, i);
  return text;
}

// Runs the program with its standard output and error thrown away; the
// seconds it took, from start to exit.
double run_seconds(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env_texts = {"LANGUAGE=en", "LC_ALL=C.UTF-8", "HOME=/nonexistent"};
  std::vector<char*> env;
  for (std::string& text : env_texts) env.push_back(text.data());
  env.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot run " + args[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(args[0] + " failed");
  return seconds;
}

// A gettext catalog of the phrases, compiled with msgfmt: locale_dir/en/LC_MESSAGES/domain.mo.
void compile_catalog(const std::string& work_dir, const std::string& domain,
                     const std::vector<std::string>& phrases,
                     const std::vector<std::string>& translations) {
  std::string po = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
  for (std::size_t i = 0; i < phrases.size(); ++i) {
    po += "msgid \"" + phrases[i] + "\"\nmsgstr \"" + translations[i] + "\"\n\n";
  }
  write_native(work_dir + "/" + domain + ".po", po);
  std::filesystem::create_directories(work_dir + "/locale/en/LC_MESSAGES");
  const std::string command = "msgfmt -o '" + work_dir + "/locale/en/LC_MESSAGES/" + domain +
                              ".mo' '" + work_dir + "/" + domain + ".po'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("msgfmt failed");
}

// A language file: [Ustawienia] and the documents, with the keys and values.
std::string language_file(const std::vector<std::string>& documents,
                          const std::vector<std::string>& keys,
                          const std::vector<std::string>& values) {
  std::string text = "[Ustawienia]\r\nJ\xa9zyk=angielski\r\n";
  for (const std::string& document : documents) {
    text += "\r\n[" + document + "]\r\n";
    for (std::size_t i = 0; i < keys.size(); ++i) text += keys[i] + "=" + values[i] + "\r\n";
  }
  return text;
}

void report(benchmark::State& state, double ours, double peer, int runs) {
  state.counters["peer_s"] = peer / runs;
  state.counters["ratio"] = ours / peer;
}

// --- A printout of new phrases ------------------------------------------------

// The first printout of a document with n phrases that the store has never
// met (every iteration prints a document new to the structure file, which
// grows from run to run): each phrase is recorded in the structure file.
// The peer prints the same lines, all of them misses in its catalog of the
// language's 10,000 translations.
void BM_PrintNewPhrases_Process(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  host::testing::TempDir dir;
  const std::string root = dir.file("Tlumaczenie");
  host::testing::make_native_dir(root + "/Bazowe");
  std::vector<std::string> known, translations, marks;
  for (int i = 0; i < 10'000; ++i) {
    known.push_back(numbered("Pozycja faktury numer %05d", i));
    translations.push_back(numbered("Invoice line number %05d", i));
    marks.emplace_back("?");
  }
  write_native(root + "/angielski.ini", language_file({"Faktura"}, known, translations));
  write_native(root + "/Bazowe/angielski.ini", "[Faktura]\r\nUwagi=Notes\r\n");
  write_native(root + "/Struktura.ini", language_file({"Stary"}, known, marks));
  compile_catalog(dir.path(), "faktura", known, translations);
  std::string lines;
  for (int i = 0; i < n; ++i) lines += numbered("Nowa fraza numer %06d", i) + "\n";
  const std::string printout = dir.file("printout.txt");
  write_native(printout, lines);

  double ours = 0, peer = 0;
  int runs = 0;
  for (auto _ : state) {
    const double seconds =
        run_seconds({TLUMACZ_COMMAND, "print", "--dir", dir.path(), "--language", "angielski",
                     "--document", "Nowy" + std::to_string(runs), printout});
    state.SetIterationTime(seconds);
    ours += seconds;
    peer += run_seconds({GETTEXT_PEER, dir.path() + "/locale", "faktura", printout});
    ++runs;
  }
  report(state, ours, peer, runs);
  state.counters["phrases"] = n;
}
BENCHMARK(BM_PrintNewPhrases_Process)
    ->Arg(8'000)->Arg(50'000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- The first translation from a large language file --------------------------

// A process that translates one phrase from a language file of n keys (ten
// documents), next to the peer that looks it up in a catalog of the same n
// translations; one_key_file_s is the same process on a file of one key,
// the floor that the command's start-up sets.
void BM_FirstTranslation_Process(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  host::testing::TempDir dir;
  const std::string root = dir.file("Tlumaczenie");
  host::testing::make_native_dir(root);
  std::vector<std::string> keys, values;
  for (int i = 0; i < n / 10; ++i) {
    keys.push_back(numbered("Pozycja faktury numer %07d", i));
    values.push_back(numbered("Invoice line number %07d", i));
  }
  std::vector<std::string> documents;
  for (int d = 0; d < 10; ++d) documents.push_back("Dokument" + std::to_string(d));
  write_native(root + "/angielski.ini", language_file(documents, keys, values));
  std::vector<std::string> all_keys, all_values;
  for (int i = 0; i < n; ++i) {
    all_keys.push_back(numbered("Pozycja faktury numer %07d", i));
    all_values.push_back(numbered("Invoice line number %07d", i));
  }
  compile_catalog(dir.path(), "faktura", all_keys, all_values);
  const std::string phrase = keys[keys.size() / 2];
  write_native(dir.file("one.txt"), phrase + "\n");

  // The floor: the same process on a store whose language file holds one key.
  host::testing::TempDir tiny;
  host::testing::make_native_dir(tiny.file("Tlumaczenie"));
  write_native(tiny.file("Tlumaczenie/angielski.ini"),
               language_file({"Dokument9"}, {phrase}, {values[values.size() / 2]}));

  double ours = 0, peer = 0, floor = 0;
  int runs = 0;
  for (auto _ : state) {
    floor += run_seconds({TLUMACZ_COMMAND, "translate", "--dir", tiny.path(), "--language",
                          "angielski", "--document", "Dokument9", phrase});
    const double seconds = run_seconds({TLUMACZ_COMMAND, "translate", "--dir", dir.path(),
                                        "--language", "angielski", "--document", "Dokument9",
                                        phrase});
    state.SetIterationTime(seconds);
    ours += seconds;
    peer += run_seconds({GETTEXT_PEER, dir.path() + "/locale", "faktura", dir.file("one.txt")});
    ++runs;
  }
  report(state, ours, peer, runs);
  state.counters["one_key_file_s"] = floor / runs;
  state.counters["keys"] = n;
}
BENCHMARK(BM_FirstTranslation_Process)
    ->Arg(100'000)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- The status report ----------------------------------------------------------

// `tlumacz status` over 20 languages x 10 documents x 5,000 phrases (and a
// structure file with 500 phrases of each document), next to loading each
// of the 21 files once with IniFile.
void BM_Status_Process(benchmark::State& state) {
  host::testing::TempDir dir;
  const std::string root = dir.file("Tlumaczenie");
  host::testing::make_native_dir(root);
  std::vector<std::string> keys, values, marks;
  for (int i = 0; i < 5'000; ++i) {
    keys.push_back(numbered("Fraza dokumentu numer %05d", i));
    values.push_back(numbered("Phrase of the document number %05d", i));
  }
  std::vector<std::string> documents;
  for (int d = 0; d < 10; ++d) documents.push_back("Dokument" + std::to_string(d));
  std::vector<std::string> files;
  const std::string language = language_file(documents, keys, values);
  for (int l = 0; l < 20; ++l) {
    files.push_back(root + "/jezyk" + std::to_string(l) + ".ini");
    write_native(files.back(), language);
  }
  keys.resize(500);
  marks.assign(500, "?");
  files.push_back(root + "/Struktura.ini");
  write_native(files.back(), language_file(documents, keys, marks));

  double ours = 0, peer = 0;
  int runs = 0;
  for (auto _ : state) {
    const double seconds = run_seconds({TLUMACZ_COMMAND, "status", "--dir", dir.path()});
    state.SetIterationTime(seconds);
    ours += seconds;
    const auto start = Clock::now();
    for (const std::string& file : files) {
      host::IniFile ini;
      ini.trim = false;
      if (!ini.load(file)) throw std::runtime_error("cannot load " + file);
      benchmark::DoNotOptimize(ini);
    }
    peer += std::chrono::duration<double>(Clock::now() - start).count();
    ++runs;
  }
  report(state, ours, peer, runs);
}
BENCHMARK(BM_Status_Process)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tlumacz::bench
