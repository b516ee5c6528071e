// Whole processes next to their peers, each pair in one benchmark so that
// the counter "ratio" (ours over the peer's) comes from one run. The peer of
// a printout is a small gettext program (bench/peer/gettext_print.c) that
// does what print does: each line looked up in the document's context of the
// language's catalog, then of the default catalog, the misses kept in a list
// shown at the end; its catalogs are compiled with msgfmt from the same
// translations. The peer of `status` is loading each file of the store once,
// in a process of its own (bench/peer/load_files.cpp).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "host/charset.hpp"
#include "host/file_system.hpp"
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

// The home directory of the measured processes, where they keep their cache.
const std::string& bench_home() {
  static host::testing::TempDir home;
  return home.path();
}

struct Run {
  double seconds = 0;
};

// Starts the program with its standard output and error thrown away.
pid_t start(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env_texts = {"LANGUAGE=en", "LC_ALL=C.UTF-8", "HOME=" + bench_home()};
  std::vector<char*> env;
  for (std::string& text : env_texts) env.push_back(text.data());
  env.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot run " + args[0]);
  return pid;
}

// Waits for the process.
void finish(pid_t pid, const std::string& name) {
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(name + " failed");
}

// The program's peak resident memory in MiB, from a run of its own.
double peak_mib(const std::vector<std::string>& args) {
  static host::testing::TempDir dir;
  const std::string out = dir.file("peak");
  std::vector<std::string> probe = {PEAK_MEMORY, out};
  probe.insert(probe.end(), args.begin(), args.end());
  finish(start(probe), args[0]);
  return std::stod(host::testing::read_native(out)) / 1024.0;
}

// Runs the program; the seconds it took, from start to exit.
Run run(const std::vector<std::string>& args) {
  const auto started = Clock::now();
  finish(start(args), args[0]);
  Run result;
  result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
  return result;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Times of ours and of the peer, one pair per iteration.
struct Pairs {
  std::vector<double> ours, peer;
  void add(const Run& o, const Run& p) {
    ours.push_back(o.seconds);
    peer.push_back(p.seconds);
  }
  // ratio: median of ours over median of the peer's.
  void report(benchmark::State& state) const {
    state.counters["ours_s"] = median(ours);
    state.counters["peer_s"] = median(peer);
    state.counters["ratio"] = median(ours) / median(peer);
  }
  // rss_mib and peer_rss_mib: the peak memory of one more run of each.
  static void report_memory(benchmark::State& state, const std::vector<std::string>& ours,
                            const std::vector<std::string>& peer) {
    state.counters["rss_mib"] = peak_mib(ours);
    state.counters["peer_rss_mib"] = peak_mib(peer);
  }
};

// Runs ours and the peer once per iteration, alternately, and reports them.
void run_pairs(benchmark::State& state, const std::vector<std::string>& ours,
               const std::vector<std::string>& peer) {
  Pairs pairs;
  for (auto _ : state) {
    const Run o = run(ours);
    state.SetIterationTime(o.seconds);
    pairs.add(o, run(peer));
  }
  pairs.report(state);
}

// --- Stores and their gettext twins -------------------------------------------

// A section of a store file: the document and its keys and values.
struct Section {
  std::string document;
  std::vector<std::string> keys, values;
};

// A store file (host character set bytes): optional settings, then sections.
std::string store_file(const std::vector<Section>& sections, bool settings) {
  std::string text = settings ? "[Ustawienia]\r\nJ\xa9zyk=angielski\r\n" : "";
  for (const Section& section : sections) {
    text += "\r\n[" + section.document + "]\r\n";
    for (std::size_t i = 0; i < section.keys.size(); ++i) {
      text += section.keys[i] + "=" + section.values[i] + "\r\n";
    }
  }
  return text;
}

std::string po_text(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

std::string utf8_of(std::string_view host_text) {
  std::string utf8;
  if (!host::to_utf8(host_text, utf8)) throw std::runtime_error("cannot convert a text");
  return utf8;
}

// A catalog of the sections, each document a context, compiled with msgfmt:
// work_dir/locale/en/LC_MESSAGES/domain.mo. Texts are in the host
// character set and converted to UTF-8, as print converts its lines.
void compile_catalog(const std::string& work_dir, const std::string& domain,
                     const std::vector<Section>& sections) {
  std::string po = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
  for (const Section& section : sections) {
    const std::string context = po_text(utf8_of(section.document));
    for (std::size_t i = 0; i < section.keys.size(); ++i) {
      po += "msgctxt " + context + "\nmsgid " + po_text(utf8_of(section.keys[i])) + "\nmsgstr " +
            po_text(utf8_of(section.values[i])) + "\n\n";
    }
  }
  write_native(work_dir + "/" + domain + ".po", po);
  std::filesystem::create_directories(work_dir + "/locale/en/LC_MESSAGES");
  const std::string command = "msgfmt -o '" + work_dir + "/locale/en/LC_MESSAGES/" + domain +
                              ".mo' '" + work_dir + "/" + domain + ".po'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("msgfmt failed");
}

// Whether a store's files and directories are backdated by an hour, as in a
// store in use that nobody has changed lately ("file settled" in a row's
// name), or left as just written, as after any save.
enum class Age { fresh, settled };

// A store in a temporary directory with its language file, default file and
// structure file of "angielski", and the twin catalogs "jezyk" and "bazowe".
class Store {
 public:
  Store(const std::vector<Section>& language, const std::vector<Section>& defaults,
        const std::vector<Section>& structure, Age age) {
    host::testing::make_native_dir(root() + "/Bazowe");
    write_native(language_file(), store_file(language, true));
    write_native(root() + "/Bazowe/angielski.ini", store_file(defaults, false));
    write_native(root() + "/Struktura.ini", store_file(structure, false));
    compile_catalog(dir_.path(), "jezyk", language);
    compile_catalog(dir_.path(), "bazowe", defaults);
    if (age == Age::fresh) return;
    const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const std::string& path : {language_file(), root() + "/Bazowe/angielski.ini",
                                    root() + "/Struktura.ini", root() + "/Bazowe", root()}) {
      std::filesystem::last_write_time(path, past);
    }
  }
  std::string language_file() const { return root() + "/angielski.ini"; }
  std::string root() const { return dir_.file("Tlumaczenie"); }
  const std::string& core() const { return dir_.path(); }
  std::string file(std::string_view name) const { return dir_.file(name); }

  std::vector<std::string> print(const std::string& document, const std::string& printout) const {
    return {TLUMACZ_COMMAND, "print", "--dir", core(), "--language", "angielski",
            "--document", document, printout};
  }
  std::vector<std::string> peer(const std::string& document, const std::string& printout) const {
    return {GETTEXT_PEER, dir_.file("locale"), "jezyk", "bazowe", utf8_of(document), printout};
  }
  // `tlumacz set` of the phrase of the document (host texts), as a
  // translator's save.
  std::vector<std::string> set(const std::string& document, const std::string& phrase,
                               const std::string& translation) const {
    return {TLUMACZ_COMMAND, "set", "--dir", core(), "--language", "angielski",
            "--document", utf8_of(document), utf8_of(phrase), utf8_of(translation)};
  }

 private:
  host::testing::TempDir dir_;
};

std::vector<Section> documents(int n, const char* key_format, const char* value_format) {
  std::vector<Section> sections;
  for (int d = 0; d < 10; ++d) {
    Section section{"Dokument" + std::to_string(d), {}, {}};
    for (int i = d * (n / 10); i < (d + 1) * (n / 10); ++i) {
      section.keys.push_back(numbered(key_format, i));
      section.values.push_back(numbered(value_format, i));
    }
    sections.push_back(std::move(section));
  }
  return sections;
}

std::string lines_of(const std::vector<std::string>& texts) {
  std::string lines;
  for (const std::string& text : texts) lines += utf8_of(text) + "\n";
  return lines;
}

// --- The first translation ------------------------------------------------------

// A process that prints one line, a phrase of a language file of n keys (ten
// documents), next to the peer printing it from catalogs of the same keys;
// a default file and a structure file of 1,000 keys each.
struct FirstTranslation {
  FirstTranslation(int n, Age age)
      : language(documents(n, "Pozycja faktury numer %07d", "Invoice line %07d")),
        document(language[9]),
        phrase(document.keys[document.keys.size() / 2]),
        store(language, documents(1'000, "Uwaga numer %07d", "Note %07d"),
              documents(1'000, "Stara fraza numer %07d", "?"), age),
        ours(store.print(document.document, store.file("one.txt"))),
        peer(store.peer(document.document, store.file("one.txt"))) {
    write_native(store.file("one.txt"), lines_of({phrase}));
  }
  const std::vector<Section> language;
  const Section& document;
  const std::string phrase;
  const Store store;
  const std::vector<std::string> ours, peer;
};

// The first translation from a store file that nobody has changed for an
// hour (file settled). The first run, which may prepare what later runs use,
// is left out and shown as first_run_s; one_key_file_s is the command on a
// store of one key.
void BM_FirstTranslationFileSettled_Process(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const FirstTranslation fixture(n, Age::settled);
  const Store tiny({{fixture.document.document, {fixture.phrase}, {"Invoice"}}}, {}, {},
                   Age::settled);
  write_native(tiny.file("one.txt"), lines_of({fixture.phrase}));
  state.counters["first_run_s"] = run(fixture.ours).seconds;
  Pairs pairs;
  std::vector<double> floor;
  for (auto _ : state) {
    floor.push_back(run(tiny.print(fixture.document.document, tiny.file("one.txt"))).seconds);
    const Run o = run(fixture.ours);
    state.SetIterationTime(o.seconds);
    pairs.add(o, run(fixture.peer));
  }
  pairs.report(state);
  Pairs::report_memory(state, fixture.ours, fixture.peer);
  state.counters["one_key_file_s"] = median(floor);
  state.counters["keys"] = n;
}
BENCHMARK(BM_FirstTranslationFileSettled_Process)
    ->Arg(1'000)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)
    ->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

// The largest index in the user's cache and the file it is measured
// against, in MiB (an index of 0 where the file is too small to index).
struct IndexSize {
  double index_mib = 0;
  double file_mib = 0;
};

IndexSize index_size(const std::string& file) {
  std::uintmax_t index_bytes = 0;
  std::error_code no_cache;
  for (const auto& entry : std::filesystem::directory_iterator(bench_home() + "/.cache/tlumacz", no_cache)) {
    if (entry.path().extension() == ".bin") index_bytes = std::max(index_bytes, entry.file_size());
  }
  constexpr double kMiB = 1024.0 * 1024.0;
  return {static_cast<double>(index_bytes) / kMiB,
          static_cast<double>(std::filesystem::file_size(file)) / kMiB};
}

// The first translation after each change of the language file, made by
// change(i) before iteration i and not timed (change_s is its median), and
// the peak memory of such a run.
template <typename Change>
void first_translation_after(benchmark::State& state, const FirstTranslation& fixture,
                             Change change) {
  Pairs pairs;
  std::vector<double> changes;
  int runs = 0;
  for (auto _ : state) {
    changes.push_back(change(runs++));
    const Run o = run(fixture.ours);
    state.SetIterationTime(o.seconds);
    pairs.add(o, run(fixture.peer));
  }
  pairs.report(state);
  change(runs);
  Pairs::report_memory(state, fixture.ours, fixture.peer);
  state.counters["change_s"] = median(changes);
  state.counters["keys"] = static_cast<double>(state.range(0));
  const IndexSize size = index_size(fixture.store.language_file());
  state.counters["index_ratio"] = size.index_mib / size.file_mib;
  state.counters["index_mib"] = size.index_mib;
  state.counters["file_mib"] = size.file_mib;
}

// The first translation after a translator's save: `tlumacz set` of another
// phrase of the same language file before every run.
void BM_FirstTranslationAfterSet_Process(benchmark::State& state) {
  const FirstTranslation fixture(static_cast<int>(state.range(0)), Age::fresh);
  const Section& edited = fixture.language[0];
  first_translation_after(state, fixture, [&](int i) {
    return run(fixture.store.set(edited.document, edited.keys[0], numbered("Saved line %d", i))).seconds;
  });
}
BENCHMARK(BM_FirstTranslationAfterSet_Process)
    ->Arg(1'000)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)
    ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same, 2.1 s after each save (rows "file settled"), when even a file
// system with two-second times has settled the stamp.
void BM_FirstTranslationAfterSetFileSettled_Process(benchmark::State& state) {
  const FirstTranslation fixture(static_cast<int>(state.range(0)), Age::fresh);
  const Section& edited = fixture.language[0];
  first_translation_after(state, fixture, [&](int i) {
    const double seconds =
        run(fixture.store.set(edited.document, edited.keys[0], numbered("Saved line %d", i))).seconds;
    std::this_thread::sleep_for(std::chrono::milliseconds(2'100));
    return seconds;
  });
}
BENCHMARK(BM_FirstTranslationAfterSetFileSettled_Process)
    ->Arg(1'000)->Arg(1'000'000)
    ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first translation after the language file was changed by hand: the
// whole file written again with one translation of another phrase changed
// (its size changes too), as a text editor saves it.
void BM_FirstTranslationAfterHandEdit_Process(benchmark::State& state) {
  const FirstTranslation fixture(static_cast<int>(state.range(0)), Age::fresh);
  std::vector<Section> edited = fixture.language;
  std::string texts[2] = {store_file(edited, true), {}};
  edited[0].values[0] += " (edited)";
  texts[1] = store_file(edited, true);
  const std::string path = fixture.store.language_file();
  first_translation_after(state, fixture, [&](int i) {
    const auto started = Clock::now();
    write_native(path, texts[(i + 1) % 2]);
    return std::chrono::duration<double>(Clock::now() - started).count();
  });
}
BENCHMARK(BM_FirstTranslationAfterHandEdit_Process)
    ->Arg(1'000)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)
    ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// One line printed from a store of 50,000 translated and 50,000 default keys,
// none changed for an hour (file settled); the first run is left out.
void BM_PrintOneLineLargeStoreFileSettled_Process(benchmark::State& state) {
  const std::vector<Section> language = documents(50'000, "Pozycja faktury numer %07d", "Invoice line %07d");
  const Store store(language, documents(50'000, "Uwaga numer %07d", "Note %07d"),
                    documents(1'000, "Stara fraza numer %07d", "?"), Age::settled);
  const std::string phrase = language[4].keys[7];
  write_native(store.file("one.txt"), lines_of({phrase}));
  const auto ours = store.print("Dokument4", store.file("one.txt"));
  const auto peer = store.peer("Dokument4", store.file("one.txt"));
  state.counters["first_run_s"] = run(ours).seconds;
  run_pairs(state, ours, peer);
}
BENCHMARK(BM_PrintOneLineLargeStoreFileSettled_Process)
    ->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

// 20,000 new phrases printed from a store with no default files' folder
// (so every miss tests whether a default file has appeared), then the same
// printout again once they are known; a fresh store each iteration, its
// files made an hour before. known_ratio is new over known.
void BM_NewPhrasesWithoutDefaultFolder_Process(benchmark::State& state) {
  std::vector<std::string> phrases;
  for (int i = 0; i < 20'000; ++i) phrases.push_back(numbered("Nowa fraza numer %05d", i));
  Pairs pairs;
  for (auto _ : state) {
    host::testing::TempDir dir;
    const std::string root = dir.file("Tlumaczenie");
    host::testing::make_native_dir(root);
    write_native(root + "/angielski.ini", "[Ustawienia]\r\nJ\xa9zyk=angielski\r\n");
    write_native(root + "/Struktura.ini", "[Faktura]\r\nRazem=?\r\n");
    write_native(dir.file("printout.txt"), lines_of(phrases));
    const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const std::string& path : {root + "/angielski.ini", root + "/Struktura.ini", root}) {
      std::filesystem::last_write_time(path, past);
    }
    const std::vector<std::string> print = {TLUMACZ_COMMAND, "print", "--dir", dir.path(), "--language",
                                            "angielski", "--document", "Faktura", dir.file("printout.txt")};
    const Run fresh = run(print);
    state.SetIterationTime(fresh.seconds);
    pairs.add(fresh, run(print));
  }
  state.counters["new_s"] = median(pairs.ours);
  state.counters["known_s"] = median(pairs.peer);
  state.counters["known_ratio"] = median(pairs.ours) / median(pairs.peer);
}
BENCHMARK(BM_NewPhrasesWithoutDefaultFolder_Process)
    ->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

// The sample invoice (examples/faktura.txt) printed from the sample store.
void BM_PrintSampleInvoice_Process(benchmark::State& state) {
  const std::string examples = TLUMACZ_EXAMPLES;
  std::vector<Section> sections[2];
  const char* files[2] = {"/store/Tlumaczenie/angielski.ini",
                          "/store/Tlumaczenie/Bazowe/angielski.ini"};
  for (int f = 0; f < 2; ++f) {
    host::IniFile ini;
    if (!ini.load(examples + files[f])) throw std::runtime_error("cannot load the sample store");
    for (const std::string& name : ini.sections()) {
      if (name == "Ustawienia") continue;
      Section section{name, {}, {}};
      ini.for_each(name, [&](std::string_view key, std::string_view value) {
        section.keys.emplace_back(key);
        section.values.emplace_back(value);
      });
      sections[f].push_back(std::move(section));
    }
  }
  const Store store(sections[0], sections[1], {}, Age::fresh);
  const std::string invoice = examples + "/faktura.txt";
  const auto ours = store.print("Faktura", invoice);
  const auto peer = store.peer("Faktura", invoice);
  state.counters["first_run_s"] = run(ours).seconds;
  run_pairs(state, ours, peer);
}
BENCHMARK(BM_PrintSampleInvoice_Process)
    ->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

// `tlumacz --version` next to the peer printing one line from a catalog of
// one key.
void BM_CommandStartup_Process(benchmark::State& state) {
  const Store store({{"Faktura", {"Razem"}, {"Total"}}}, {}, {}, Age::fresh);
  write_native(store.file("one.txt"), "Razem\n");
  const std::vector<std::string> ours = {TLUMACZ_COMMAND, "--version"};
  const auto peer = store.peer("Faktura", store.file("one.txt"));
  run_pairs(state, ours, peer);
}
BENCHMARK(BM_CommandStartup_Process)
    ->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- Printouts of new phrases ---------------------------------------------------

// A language of 10,000 translations (and 1,000 default ones) over a
// structure file of 10,000 phrases, and a printout of n phrases that the
// store has never met.
struct NewPhrases {
  explicit NewPhrases(int n)
      : store(documents(10'000, "Pozycja faktury numer %05d", "Invoice line %05d"),
              documents(1'000, "Uwaga numer %07d", "Note %07d"),
              documents(10'000, "Stara fraza numer %07d", "?"), Age::fresh),
        printout(store.file("printout.txt")) {
    std::vector<std::string> texts;
    for (int i = 0; i < n; ++i) texts.push_back(numbered("Nowa fraza numer %06d", i));
    write_native(printout, lines_of(texts));
  }
  const Store store;
  const std::string printout;
};

// The first printout of a document with n phrases that the store has never
// met (every iteration prints a document new to the structure file, which
// grows from run to run), in a language of 10,000 translations: each phrase
// is recorded in the structure file. The peer prints the same lines, all of
// them misses in both its catalogs, and lists them.
void BM_PrintNewPhrases_Process(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const NewPhrases fixture(n);
  const Store& store = fixture.store;
  const std::string& printout = fixture.printout;
  Pairs pairs;
  int runs = 0;
  for (auto _ : state) {
    const std::string document = "Nowy" + std::to_string(runs++);
    const Run o = run(store.print(document, printout));
    state.SetIterationTime(o.seconds);
    pairs.add(o, run(store.peer(document, printout)));
  }
  pairs.report(state);
  state.counters["phrases"] = n;
}
BENCHMARK(BM_PrintNewPhrases_Process)
    ->Arg(1'000)->Arg(4'000)->Arg(16'000)->Arg(64'000)
    ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr const char* kStrace = "/usr/bin/strace";

// The system calls of the process and its children, as strace counts them:
// the fourth field of its summary's last line, "100.00 seconds usecs/call
// calls [errors] total".
long system_calls(const std::vector<std::string>& args, const std::string& summary) {
  std::vector<std::string> traced = {kStrace, "-f", "-c", "-o", summary, "--"};
  traced.insert(traced.end(), args.begin(), args.end());
  finish(start(traced), kStrace);
  std::string bytes;
  (void)host::read_native_file(summary, bytes);
  std::istringstream lines(bytes);
  std::string line, last;
  while (std::getline(lines, line)) {
    if (line.ends_with(" total")) last = line;
  }
  std::istringstream fields(last);
  std::string skipped;
  long calls = -1;
  fields >> skipped >> skipped >> skipped >> calls;
  if (calls < 0) throw std::runtime_error("strace gave no total in " + summary);
  return calls;
}

// The system calls that recording new phrases costs: a printout of n
// phrases new to the store, less the same printout again, when every phrase
// is known (the command's start-up, reading and printing), per new phrase
// (calls_per_phrase). Counted by strace; skipped where it is not installed.
void BM_SystemCallsPerNewPhrase_Process(benchmark::State& state) {
  if (access(kStrace, X_OK) != 0) {
    state.SkipWithError("strace is not installed");
    return;
  }
  const int n = static_cast<int>(state.range(0));
  const NewPhrases fixture(n);
  const Store& store = fixture.store;
  const std::string& printout = fixture.printout;
  const std::string summary = store.file("strace.txt");
  long recording = 0, known = 0;
  int runs = 0;
  for (auto _ : state) {
    const std::string document = "Nowy" + std::to_string(runs++);
    recording = system_calls(store.print(document, printout), summary);
    known = system_calls(store.print(document, printout), summary);
  }
  state.counters["calls_recording"] = static_cast<double>(recording);
  state.counters["calls_known"] = static_cast<double>(known);
  state.counters["calls_per_phrase"] = static_cast<double>(recording - known) / n;
  state.counters["phrases"] = n;
}
BENCHMARK(BM_SystemCallsPerNewPhrase_Process)->Arg(16'000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Four printouts at once, each of 2,000 phrases new to a structure file of
// about 630 KB (each process its own document), next to one of them alone;
// ratio is the four's time (until the last one ends) over the one's. The
// benchmark fails when the structure file lacks a phrase afterwards.
void BM_ConcurrentPrinters_Process(benchmark::State& state) {
  constexpr int kPrinters = 4;
  constexpr int kNew = 2'000;
  const Store store(documents(10'000, "Pozycja faktury numer %05d", "Invoice line %05d"), {},
                    documents(15'000, "Stara fraza dokumentu numer %07d", "?"), Age::fresh);
  std::vector<std::string> texts;
  for (int i = 0; i < kNew; ++i) texts.push_back(numbered("Nowa fraza numer %06d", i));
  const std::string printout = store.file("printout.txt");
  write_native(printout, lines_of(texts));
  std::vector<double> alone, together;
  std::vector<std::string> printed;
  int runs = 0;
  for (auto _ : state) {
    const std::string single = "Sam" + std::to_string(runs);
    alone.push_back(run(store.print(single, printout)).seconds);
    printed.push_back(single);
    const auto started = Clock::now();
    std::vector<pid_t> pids;
    for (int p = 0; p < kPrinters; ++p) {
      printed.push_back("Razem" + std::to_string(runs) + "_" + std::to_string(p));
      pids.push_back(start(store.print(printed.back(), printout)));
    }
    for (pid_t pid : pids) finish(pid, "print");
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    state.SetIterationTime(seconds);
    together.push_back(seconds);
    ++runs;
  }
  host::IniFile structure;
  if (!structure.load(store.root() + "/Struktura.ini")) throw std::runtime_error("no structure");
  for (const std::string& document : printed) {
    if (structure.size(document) != kNew) state.SkipWithError("a printer's phrase was lost");
  }
  state.counters["alone_s"] = median(alone);
  state.counters["ratio"] = median(together) / median(alone);
}
BENCHMARK(BM_ConcurrentPrinters_Process)
    ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- The status report ----------------------------------------------------------

// `tlumacz status` over a store next to loading each of its files once in a
// process of its own (bench/peer/load_files.cpp, peer_s), both measured as
// whole processes, alternately; ratio is ours over that. load_in_process_s
// is the same loads in the benchmark's own warm process (its memory already
// taken from the kernel), for comparison.
void status_next_to_loads(benchmark::State& state, const std::string& core,
                          const std::vector<std::string>& files) {
  std::vector<std::string> peer = {LOAD_FILES_PEER};
  peer.insert(peer.end(), files.begin(), files.end());
  Pairs pairs;
  std::vector<double> in_process;
  for (auto _ : state) {
    const Run o = run({TLUMACZ_COMMAND, "status", "--dir", core});
    state.SetIterationTime(o.seconds);
    pairs.add(o, run(peer));
    const auto started = Clock::now();
    for (const std::string& file : files) {
      host::IniFile ini;
      ini.trim = false;
      if (!ini.load(file)) throw std::runtime_error("cannot load " + file);
      benchmark::DoNotOptimize(ini);
    }
    in_process.push_back(std::chrono::duration<double>(Clock::now() - started).count());
  }
  pairs.report(state);
  state.counters["load_in_process_s"] = median(in_process);
}

// Sections of n documents ("Dokument0" on) of the given number of phrases.
std::vector<Section> status_sections(int n, int phrases, const char* value_format) {
  std::vector<Section> sections;
  for (int d = 0; d < n; ++d) {
    Section section{"Dokument" + std::to_string(d), {}, {}};
    for (int i = 0; i < phrases; ++i) {
      section.keys.push_back(numbered("Fraza dokumentu numer %05d", i));
      section.values.push_back(numbered(value_format, i));
    }
    sections.push_back(std::move(section));
  }
  return sections;
}

// `tlumacz status` over 20 languages x 10 documents x 5,000 phrases (and a
// structure file with 500 phrases of each document).
void BM_Status_Process(benchmark::State& state) {
  host::testing::TempDir dir;
  const std::string root = dir.file("Tlumaczenie");
  host::testing::make_native_dir(root);
  std::vector<Section> sections = status_sections(10, 5'000, "Phrase of the document number %05d");
  std::vector<std::string> files;
  const std::string language = store_file(sections, true);
  for (int l = 0; l < 20; ++l) {
    files.push_back(root + "/jezyk" + std::to_string(l) + ".ini");
    write_native(files.back(), language);
  }
  files.push_back(root + "/Struktura.ini");
  write_native(files.back(), store_file(status_sections(10, 500, "?"), false));
  status_next_to_loads(state, dir.path(), files);
}
BENCHMARK(BM_Status_Process)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// `tlumacz status` over one language of n documents of three phrases each:
// two translated ones of its own, and untranslated the second phrase of its
// neighbour (document d xor 1), which gets a suggestion from there; and a
// structure file with one phrase of each document.
void BM_StatusManyDocuments_Process(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  host::testing::TempDir dir;
  const std::string root = dir.file("Tlumaczenie");
  host::testing::make_native_dir(root);
  std::vector<Section> sections;
  for (int d = 0; d < n; ++d) {
    sections.push_back({"Dokument" + std::to_string(d),
                        {numbered("Fraza numer %07d", 2 * d), numbered("Fraza numer %07d", 2 * d + 1),
                         numbered("Fraza numer %07d", 2 * (d ^ 1) + 1)},
                        {numbered("Phrase %07d", 2 * d), numbered("Phrase %07d", 2 * d + 1), ""}});
  }
  const std::vector<std::string> files = {root + "/angielski.ini", root + "/Struktura.ini"};
  write_native(files[0], store_file(sections, true));
  write_native(files[1], store_file(status_sections(n, 1, "?"), false));
  status_next_to_loads(state, dir.path(), files);
  state.counters["documents"] = n;
}
BENCHMARK(BM_StatusManyDocuments_Process)
    ->Arg(100'000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tlumacz::bench
