// Translation benchmarks: the engine's translate and the exported
// TXTTRANSLATE next to GNU gettext's dgettext on the same phrases, and next to
// the floor of two hashed lookups; the cost of a newly missed phrase; the
// phrase listing; the end of a batch.
#include <benchmark/benchmark.h>
#include <libintl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include <clocale>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "bench/bench_store.hpp"
#include "engine/txt_engine.hpp"
#include "host/class_registry.hpp"
#include "host/environment.hpp"
#include "host/testing/testing.hpp"
#include "host/messages.hpp"
#include "tlumacz/tlumacz.hpp"

namespace tlumacz::bench {
namespace {

using engine::TXTENGINE;

// Cycles through the phrases (in a shuffled order) so that every lookup finds
// a different key.
template <class Texts>
const auto& next(const Texts& texts, std::size_t& i) {
  const auto& text = texts[i];
  i = (i + 1 == texts.size()) ? 0 : i + 1;
  return text;
}

void BM_TranslateHitLanguageFile(benchmark::State& state) {
  MainStore& store = use_main_store();
  auto& engine = TXTENGINE();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        engine.translate("angielski", "Faktura", next(store.translated_walk, i)));
  }
}
BENCHMARK(BM_TranslateHitLanguageFile);

void BM_TranslateHitDefaultFile(benchmark::State& state) {
  MainStore& store = use_main_store();
  auto& engine = TXTENGINE();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        engine.translate("angielski", "Faktura", next(store.defaulted_walk, i)));
  }
}
BENCHMARK(BM_TranslateHitDefaultFile);

// A phrase in no file, already recorded: the lookup falls through every source.
void BM_TranslateRepeatedMiss(benchmark::State& state, const char* language) {
  MainStore& store = use_main_store();
  auto& engine = TXTENGINE();
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine.translate(language, "Faktura", store.known_missing));
  }
}
BENCHMARK_CAPTURE(BM_TranslateRepeatedMiss, with_default_file, "angielski");
// The default file does not exist, so it is looked for on disk every time.
BENCHMARK_CAPTURE(BM_TranslateRepeatedMiss, without_default_file, "bezdomyslnych");

void BM_TXTTRANSLATE_Hit(benchmark::State& state) {
  MainStore& store = use_main_store();
  std::vector<Value> labels;
  for (const std::string& phrase : store.translated_walk) labels.emplace_back(phrase + ":");
  TXTDOCUMENT("Faktura");
  TXTLANGUAGE("angielski");
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(TXTTRANSLATE(next(labels, i)));
}
BENCHMARK(BM_TXTTRANSLATE_Hit);

void bind_catalog() {
  MainStore& store = use_main_store();
  setenv("LANGUAGE", "en", 1);
  std::setlocale(LC_ALL, "C.UTF-8");
  bindtextdomain("faktura", store.gettext_dir.c_str());
  if (store.translations[7] != dgettext("faktura", store.translated[7].c_str())) {
    throw std::runtime_error("the gettext catalog gives no translation");
  }
}

void BM_DgettextHit(benchmark::State& state) {
  bind_catalog();
  MainStore& store = use_main_store();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(dgettext("faktura", next(store.translated_walk, i).c_str()));
  }
}
BENCHMARK(BM_DgettextHit);

void BM_DgettextMiss(benchmark::State& state) {
  bind_catalog();
  MainStore& store = use_main_store();
  for (auto _ : state) benchmark::DoNotOptimize(dgettext("faktura", store.known_missing.c_str()));
}
BENCHMARK(BM_DgettextMiss);

// A miss of a language without a default file next to a dgettext miss, in
// batches of 1,000 each, alternately: the counter dgettext_ratio is ours over
// dgettext's, ours_ns and dgettext_ns the time of one call. The floor is stat_ns, one stat(2) of the default files'
// directory, which the test of the missing file costs.
void BM_MissWithoutDefaultFileNextToDgettext(benchmark::State& state) {
  bind_catalog();
  MainStore& store = use_main_store();
  auto& engine = TXTENGINE();
  const std::string directory = store.core_dir + "/Tlumaczenie/Bazowe";
  using Clock = std::chrono::steady_clock;
  double ours = 0, theirs = 0, stats = 0;
  constexpr int kBatch = 1000;
  for (auto _ : state) {
    auto start = Clock::now();
    for (int i = 0; i < kBatch; ++i) {
      benchmark::DoNotOptimize(engine.translate("bezdomyslnych", "Faktura", store.known_missing));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    ours += seconds;
    start = Clock::now();
    for (int i = 0; i < kBatch; ++i) {
      benchmark::DoNotOptimize(dgettext("faktura", store.known_missing.c_str()));
    }
    theirs += std::chrono::duration<double>(Clock::now() - start).count();
    start = Clock::now();
    struct stat info;
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(stat(directory.c_str(), &info));
    stats += std::chrono::duration<double>(Clock::now() - start).count();
  }
  const double calls = kBatch * static_cast<double>(state.iterations());
  state.counters["dgettext_ratio"] = ours / theirs;
  state.counters["ours_ns"] = 1e9 * ours / calls;
  state.counters["dgettext_ns"] = 1e9 * theirs / calls;
  state.counters["stat_ns"] = 1e9 * stats / calls;
}
// The time shown is that of 1,000 misses.
BENCHMARK(BM_MissWithoutDefaultFileNextToDgettext)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The floor: a map of sections to hashed keys, two finds per lookup.
void BM_FloorTwoHashedFinds(benchmark::State& state) {
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  using Keys = std::unordered_map<std::string, std::string, Hash, std::equal_to<>>;
  std::unordered_map<std::string, Keys, Hash, std::equal_to<>> sections;
  MainStore& store = use_main_store();
  for (int i = 0; i < kPhrases; ++i) sections["Faktura"][store.translated[i]] = store.translations[i];
  std::size_t i = 0;
  for (auto _ : state) {
    auto section = sections.find(std::string_view("Faktura"));
    auto key = section->second.find(std::string_view(next(store.translated_walk, i)));
    benchmark::DoNotOptimize(key->second.data());
  }
}
BENCHMARK(BM_FloorTwoHashedFinds);

// Discards what the library shows, so that notices cost only their making.
class QuietSink : public host::MessageSink {
 public:
  void failure(std::string_view) override {}
  bool question(std::string_view) override { return false; }
  void notice(std::string_view heading, std::string_view message) override {
    benchmark::DoNotOptimize(heading.data());
    benchmark::DoNotOptimize(message.data());
  }
};

// Phrases met for the first time, 1,000 per engine (as a new process has
// one) over a store whose structure file holds n keys in ten documents and
// was last changed an hour before the first engine (file settled); the
// phrases go to the sixth document, inside a translation batch as a
// printout makes one (in_batch 1) or each on its own (0). The time runs
// from the engine's creation to its end, so it holds the first phrase of a
// process, which first_ms shows (with the engine's creation); later_us is
// each later phrase. The first engine over the store, which may index the
// structure file in the user's cache (here a temporary directory) for the
// later ones, is timed apart: indexing_engine_ms. The counter outlives each
// call of the function, which Google Benchmark makes several times, so
// every phrase is new.
void BM_NewMissedPhraseFileSettled(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool in_batch = state.range(1) != 0;
  host::testing::TempDir dir;
  const std::string root = dir.file("Tlumaczenie");
  host::testing::make_native_dir(root + "/Bazowe");
  std::string structure;
  for (int d = 0; d < 10; ++d) {
    structure += "[Dokument" + std::to_string(d) + "]\r\n";
    for (int i = d * (n / 10); i < (d + 1) * (n / 10); ++i) {
      structure += "Stara fraza numer " + std::to_string(i) + "=?\r\n";
    }
    structure += "\r\n";
  }
  host::testing::write_native(root + "/Struktura.ini", structure);
  host::testing::write_native(root + "/angielski.ini", "[Ustawienia]\r\n");
  const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  for (const std::string& path : {root + "/Struktura.ini", root + "/angielski.ini", root + "/Bazowe", root}) {
    std::filesystem::last_write_time(path, past);
  }
  host::testing::TempDir cache;
  const std::string cache_path = cache.path();
  const char* outer = std::getenv("XDG_CACHE_HOME");
  const std::optional<std::string> outer_cache =
      outer ? std::optional<std::string>(outer) : std::nullopt;
  host::testing::set_environment("XDG_CACHE_HOME", &cache_path);
  using Clock = std::chrono::steady_clock;
  constexpr int kBatch = 1000;
  static int counter = 0;
  double first = 0;
  // One engine's batch: its seconds, and those to its first phrase in first.
  auto batch = [&](double& first_seconds) {
    host::ClassRegistry::process().reset_for_testing();
    host::set_public_variable("KatalogOsnowy", Value(dir.path()));
    const auto started = Clock::now();
    auto& engine = TXTENGINE();
    if (in_batch) engine.beginTranslation();
    for (int i = 0; i < kBatch; ++i) {
      const std::string phrase = "Nowa fraza " + std::to_string(counter++);
      benchmark::DoNotOptimize(engine.translate("angielski", "Dokument5", phrase));
      if (i == 0) first_seconds += std::chrono::duration<double>(Clock::now() - started).count();
    }
    if (in_batch) engine.endTranslation();
    host::ClassRegistry::process().reset_for_testing();
    return std::chrono::duration<double>(Clock::now() - started).count();
  };
  double indexing_first = 0;
  state.counters["indexing_engine_ms"] = 1e3 * batch(indexing_first);
  double later = 0;
  for (auto _ : state) {
    const double seconds = batch(first);
    later += seconds;
    state.SetIterationTime(seconds);
  }
  host::testing::set_environment("XDG_CACHE_HOME", outer_cache ? &*outer_cache : nullptr);
  later -= first;
  const double batches = static_cast<double>(state.iterations());
  state.counters["first_ms"] = 1e3 * first / batches;
  state.counters["later_us"] = 1e6 * later / (batches * (kBatch - 1));
  state.counters["keys"] = n;
  // Back to the main store for the benchmarks that follow.
  host::ClassRegistry::process().reset_for_testing();
  host::set_public_variable("KatalogOsnowy", Value(std::string()));
}
BENCHMARK(BM_NewMissedPhraseFileSettled)
    ->ArgNames({"keys", "in_batch"})
    ->ArgsProduct({{1'000, 100'000, 1'000'000}, {1, 0}})
    ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The listing of a document whose language, default and structure sections
// each hold n phrases, half of the default ones shared with the language file.
void BM_PhraseListing(benchmark::State& state) {
  use_listing_store();
  const int n = static_cast<int>(state.range(0));
  const std::string document = "Lista" + std::to_string(n);
  auto& engine = TXTENGINE();
  std::size_t rows = 0;
  for (auto _ : state) {
    auto listed = engine.translate("angielski", document);
    rows = listed.size();
    benchmark::DoNotOptimize(listed.data());
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.SetComplexityN(n);
}
BENCHMARK(BM_PhraseListing)
    ->Arg(1'000)->Arg(10'000)->Arg(100'000)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_EndTranslation1000Missing(benchmark::State& state) {
  use_main_store();
  QuietSink quiet;
  host::MessageSink* previous = host::set_message_sink(&quiet);
  auto& engine = TXTENGINE();
  engine.cLanguage = "angielski";
  std::vector<std::string> phrases;
  for (int i = 0; i < 1000; ++i) phrases.push_back("Brakująca fraza numer " + std::to_string(i));
  for (auto _ : state) {
    state.PauseTiming();
    for (const std::string& phrase : phrases) engine.aNotTranslated.add(phrase);
    state.ResumeTiming();
    engine.endTranslation();
  }
  engine.cLanguage.clear();
  host::set_message_sink(previous);
}
BENCHMARK(BM_EndTranslation1000Missing)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tlumacz::bench
