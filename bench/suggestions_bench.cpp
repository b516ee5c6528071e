// Suggestions of a whole language next to one load of its files (the
// structure file, the language file and the default file): 100,000 phrases
// across 20 documents, and a translation memory of 20,000 phrases, each
// exact only (100) and with similar phrases from 75 %; the phrase listing of
// its documents, and the suggestions of one phrase, as the editor asks for
// them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <span>
#include <string>
#include <vector>

#include "bench/bench_store.hpp"
#include "engine/suggestions.hpp"
#include "engine/txt_engine.hpp"

namespace tlumacz::bench {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Each iteration starts a fresh engine, loads the language's files and the
// structure file (load_ms), then makes the language's suggestions, similar
// phrases from min_similarity on (suggest_ms, the time shown); load_ratio is
// the one over the other.
void suggestions_next_to_load(benchmark::State& state, int min_similarity) {
  double load = 0, suggest = 0;
  std::size_t phrases = 0, similar = 0;
  for (auto _ : state) {
    restart_engine();
    auto start = Clock::now();
    engine::TxtEngine& engine = engine::TXTENGINE();
    benchmark::DoNotOptimize(engine.translationFile("angielski"));
    benchmark::DoNotOptimize(engine.defaultFile("angielski"));
    benchmark::DoNotOptimize(&engine.structureFile());
    load += seconds_since(start);
    start = Clock::now();
    const std::vector<PhraseSuggestions> found =
        engine::suggestions("angielski", "", min_similarity);
    const double took = seconds_since(start);
    suggest += took;
    state.SetIterationTime(took);
    phrases = found.size();
    similar = 0;
    for (const PhraseSuggestions& phrase : found) {
      for (const Suggestion& suggestion : phrase.suggestions) similar += suggestion.similarity < 100;
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["phrases"] = static_cast<double>(phrases);
  state.counters["similar"] = static_cast<double>(similar);
  state.counters["load_ms"] = 1e3 * load / n;
  state.counters["suggest_ms"] = 1e3 * suggest / n;
  state.counters["load_ratio"] = suggest / load;
}

// 100,000 phrases of one pattern ("Pozycja zamówienia 03757"), which differ
// by a number: each is like many others.
void BM_SuggestionsOfALanguageNextToItsLoad(benchmark::State& state) {
  use_suggestion_store();
  suggestions_next_to_load(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_SuggestionsOfALanguageNextToItsLoad)
    ->Arg(100)
    ->Arg(engine::kMinSimilarity)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// 20,000 phrases of two to four words, with similar phrases among them: the
// translation memory at its least similarity unless asked otherwise.
void BM_TranslationMemoryOf20000PhrasesNextToItsLoad(benchmark::State& state) {
  use_memory_store();
  suggestions_next_to_load(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_TranslationMemoryOf20000PhrasesNextToItsLoad)
    ->Arg(100)
    ->Arg(engine::kMinSimilarity)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One untranslated phrase: the index of the language is made for it.
void BM_SuggestionsOfOnePhrase(benchmark::State& state) {
  use_suggestion_store();
  std::size_t offered = 0;
  for (auto _ : state) {
    offered = engine::suggestions("angielski", "Dokument3", "Pozycja zam\xA2wienia 03757").size();
  }
  state.counters["suggestions"] = static_cast<double>(offered);
}
BENCHMARK(BM_SuggestionsOfOnePhrase)->Unit(benchmark::kMillisecond);

// The floor that suggestions of a whole language stand on: the phrase
// listing of each of its documents, the files loaded already.
void BM_ListingOfEveryDocument(benchmark::State& state) {
  use_suggestion_store();
  engine::TxtEngine& engine = engine::TXTENGINE();
  std::size_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    for (int d = 0; d < kSuggestionDocuments; ++d) {
      engine.listPhrases("angielski", "Dokument" + std::to_string(d),
                         [&](std::span<const engine::ListedPhrase> listed) { rows += listed.size(); });
    }
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ListingOfEveryDocument)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tlumacz::bench
