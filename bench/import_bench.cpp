// The import of a translated PO file (the command's import, in-process) next
// to msgcat reading and writing the same file: the counter ratio_to_msgcat is
// the import's time over msgcat's, for 10,000 and 50,000 entries, and
// items_per_second shows whether the import grows linearly.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "cli/po/commands.hpp"
#include "host/class_registry.hpp"
#include "host/environment.hpp"
#include "host/testing/testing.hpp"

// Generates a PO file once in a temporary directory, imports it in each pass over a freshly
// written language file, then runs msgcat on the same PO file as a child process. The ratio
// divides the mean import time by msgcat's fastest run, which includes starting that process.
extern char** environ;

namespace tlumacz::bench {
namespace {

using Clock = std::chrono::steady_clock;

// The hex escape ends at z, which is no hex digit; a letter from a to f there would be read as
// part of it.
constexpr const char* kLanguageFile = "[Ustawienia]\r\nJ\xa9zyk=angielski\r\n";

std::string po_file(int entries) {
  std::string po = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
  char entry[160];
  for (int i = 0; i < entries; ++i) {
    // Entries rotate through 40 contexts while the number keeps each msgid distinct: i = 41 gives
    // "Dokument 1" and "Fraza numer 000041".
    std::snprintf(entry, sizeof entry,
                  "msgctxt \"Dokument %d\"\nmsgid \"Fraza numer %06d\"\nmsgstr \"Phrase number %06d\"\n\n",
                  i % 40, i, i);
    po += entry;
  }
  return po;
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// msgcat of the file to /dev/null, best of three runs.
double msgcat_seconds(const std::string& po_path) {
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    const auto start = Clock::now();
    const char* argv[] = {"msgcat", "-o", "/dev/null", po_path.c_str(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "msgcat", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      throw std::runtime_error("cannot run msgcat");
    }
    int status = 0;
    // The clock is read only after this wait, so the time covers the child's whole run.
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("msgcat failed");
    best = std::min(best, seconds_since(start));
  }
  return best;
}

void BM_ImportPoFile(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  host::testing::TempDir dir;
  host::testing::make_native_dir(dir.file("Tlumaczenie"));
  const std::string po_path = dir.file("angielski.po");
  host::testing::write_native(po_path, po_file(entries));
  host::set_public_variable("KatalogOsnowy", host::Value(dir.path()));

  double import_total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Each pass starts from the bare language file and a reset registry, so no pass builds on the
    // translations or state left by the one before.
    host::testing::write_native(dir.file("Tlumaczenie/angielski.ini"), kLanguageFile);
    host::ClassRegistry::process().reset_for_testing();
    state.ResumeTiming();
    // A separate clock, because the ratio needs the seconds as a number inside the function.
    const auto start = Clock::now();
    cli::run_import({.language = "angielski", .file = po_path});
    import_total += seconds_since(start);
  }
  const double import_seconds = import_total / static_cast<double>(state.iterations());
  state.counters["ratio_to_msgcat"] = import_seconds / msgcat_seconds(po_path);
  state.SetItemsProcessed(state.iterations() * entries);
  // Runs while the temporary directory still exists; dir is destroyed on return.
  host::ClassRegistry::process().reset_for_testing();
}
BENCHMARK(BM_ImportPoFile)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tlumacz::bench
