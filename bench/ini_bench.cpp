// IniFile benchmarks: loading a 50,000-key file next to a plain read of it
// and the inih parser, get() next to a bare std::unordered_map find, and
// saving a 10,000-key file with and without the flush to disk.
#include <benchmark/benchmark.h>
#include <ini.h>
#include <malloc.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/charset.hpp"
#include "host/file_system.hpp"
#include "host/ini_file.hpp"
#include "host/ini_index.hpp"

namespace {

using tlumacz::host::file_system;
using tlumacz::host::IniFile;
using tlumacz::host::WriteOptions;

constexpr int kLoadKeys = 50'000;
constexpr int kSaveKeys = 10'000;

// Words of printouts, with Polish letters, in the host character set.
std::vector<std::string> polish_words() {
  static const char* const kWords[] = {
      "faktura", "wartość", "netto", "brutto", "podatek", "stawka", "razem", "do",
      "zapłaty", "nabywca", "sprzedawca", "data", "wystawienia", "sprzedaży", "ilość",
      "cena", "jednostkowa", "rabat", "płatność", "przelew", "gotówka", "termin",
      "numer", "rachunku", "bank", "uwagi", "strona", "z", "towar", "usługa", "miejsce",
      "odbiorca", "wydanie", "zewnętrzne", "korekta", "pozycji", "słownie", "złotych",
      "groszy", "podpis", "osoby", "upoważnionej", "zamówienie", "dostawa", "łącznie"};
  std::vector<std::string> words;
  for (const char* word : kWords) words.push_back(tlumacz::host::literal(word));
  return words;
}

const char* const kEnglishWords[] = {
    "invoice", "value", "net", "gross", "tax", "rate", "total", "due", "buyer", "seller",
    "date", "of", "issue", "sale", "quantity", "unit", "price", "discount", "payment",
    "transfer", "cash", "number", "account", "notes", "page", "goods", "service",
    "recipient", "delivery", "correction", "items", "in", "words", "signature", "order"};

class PhraseMaker {
 public:
  explicit PhraseMaker(unsigned seed) : random_(seed), polish_(polish_words()) {}

  std::string polish(int min_words, int max_words) {
    return join(min_words, max_words, [&](std::size_t i) { return polish_[i % polish_.size()]; });
  }
  std::string english(int min_words, int max_words) {
    return join(min_words, max_words,
                [&](std::size_t i) { return kEnglishWords[i % std::size(kEnglishWords)]; });
  }

 private:
  template <typename Word>
  std::string join(int min_words, int max_words, Word word) {
    std::string out;
    for (int n = std::uniform_int_distribution<int>(min_words, max_words)(random_); n > 0; --n) {
      if (!out.empty()) out += (random_() % 16 == 0) ? "^" : " ";
      out += word(random_());
    }
    out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
  }

  std::mt19937 random_;
  std::vector<std::string> polish_;
};

const char* const kSections[] = {"Ustawienia", "Faktura", "Paragon", "Zamowienie", "Korekta",
                                 "Oferta", "WydanieZewnetrzne", "Przyjecie", "Raport", "Rachunek"};

// A store file: phrases with their translations, spread over the sections.
// Keys are unique over the whole file, so that one hash map can hold them.
IniFile make_store(int keys, unsigned seed) {
  PhraseMaker phrases(seed);
  IniFile ini;
  ini.trim = false;
  std::set<std::string> used;
  for (int i = 0; i < keys; ++i) {
    std::string key;
    do key = phrases.polish(2, 6);
    while (!used.insert(key).second);
    ini.update(kSections[i % std::size(kSections)], key, phrases.english(1, 8));
  }
  return ini;
}

// The files and lookups that every benchmark uses, made once.
struct Setup {
  std::string dir;
  std::string load_path;
  std::string load_bytes;
  IniFile loaded;
  IniFile to_save;
  std::vector<std::pair<std::string, std::string>> hits, misses;  // section, key
  std::unordered_map<std::string, std::string> bare_map;  // key -> value

  Setup() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tlumacz-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    load_path = dir + "/store.ini";

    load_bytes = make_store(kLoadKeys, 852).save_to_string();
    if (!file_system().write_file(load_path, load_bytes, {})) std::abort();
    to_save = make_store(kSaveKeys, 1250);

    // The two lookup tables filled key by key side by side, so that the heap
    // lays their nodes out alike and neither gains from where it landed.
    IniFile file;
    file.trim = false;
    file.load_from_string(load_bytes);
    loaded.trim = false;
    for (const std::string& section : file.sections()) {
      file.for_each(section, [&](std::string_view key, std::string_view value) {
        loaded.update(section, key, value);
        bare_map.emplace(key, value);
      });
    }
    // The queries in random order, their texts made in that order, so that
    // reading them costs next to nothing beside the lookups.
    const std::vector<std::string> sections = loaded.sections();
    std::vector<std::pair<std::string_view, std::string_view>> keys;
    for (const std::string& section : sections) {
      loaded.for_each(section, [&](std::string_view key, std::string_view) {
        keys.emplace_back(section, key);
      });
    }
    std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
    for (const auto& [section, key] : keys) hits.emplace_back(section, key);
    for (const auto& [section, key] : keys) misses.emplace_back(section, std::string(key) + "?");
  }
  ~Setup() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

Setup& setup() {
  static Setup instance;
  return instance;
}

void count_bytes(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["keys"] = kLoadKeys;
}

// Bytes of the heap in use, small blocks and mapped ones alike.
std::size_t heap_in_use() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// What a loaded object holds on the heap, per key and next to the file.
void count_memory(benchmark::State& state, const std::string& path, std::size_t file_bytes) {
  const std::size_t before = heap_in_use();
  IniFile ini;
  ini.trim = false;
  (void)ini.load(path);
  const auto held = static_cast<double>(heap_in_use() - before);
  state.counters["bytes_per_key"] = held / kLoadKeys;
  state.counters["memory_per_file_byte"] = held / static_cast<double>(file_bytes);
}

// --- Loading ---------------------------------------------------------------

void BM_IniFileLoad(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    IniFile ini;
    ini.trim = false;
    if (!ini.load(s.load_path)) {
      state.SkipWithError("load failed");
      break;
    }
    benchmark::DoNotOptimize(ini);
  }
  count_bytes(state, s.load_bytes.size());
  count_memory(state, s.load_path, s.load_bytes.size());
}
BENCHMARK(BM_IniFileLoad)->Unit(benchmark::kMillisecond);

void BM_IniFileLoadFromString(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    IniFile ini;
    ini.trim = false;
    ini.load_from_string(s.load_bytes);
    benchmark::DoNotOptimize(ini);
  }
  count_bytes(state, s.load_bytes.size());
}
BENCHMARK(BM_IniFileLoadFromString)->Unit(benchmark::kMillisecond);

void BM_PlainRead(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    std::string content;
    if (!file_system().read_file(s.load_path, content)) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize(content);
  }
  count_bytes(state, s.load_bytes.size());
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

int inih_no_op(void*, const char*, const char*, const char*) { return 1; }

// Stores as inih's own C++ reader does (without its lowercasing): one map
// keyed by section "=" name.
int inih_store(void* user, const char* section, const char* name, const char* value) {
  auto& map = *static_cast<std::unordered_map<std::string, std::string>*>(user);
  std::string key = section;
  key += '=';
  key += name;
  map[std::move(key)] = value;
  return 1;
}

void BM_InihParseFile_NoOp(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    if (ini_parse(s.load_path.c_str(), inih_no_op, nullptr) != 0) {
      state.SkipWithError("inih failed");
      break;
    }
  }
  count_bytes(state, s.load_bytes.size());
}
BENCHMARK(BM_InihParseFile_NoOp)->Unit(benchmark::kMillisecond);

void BM_InihParseFile_Store(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    std::unordered_map<std::string, std::string> map;
    if (ini_parse(s.load_path.c_str(), inih_store, &map) != 0) {
      state.SkipWithError("inih failed");
      break;
    }
    benchmark::DoNotOptimize(map);
  }
  count_bytes(state, s.load_bytes.size());
}
BENCHMARK(BM_InihParseFile_Store)->Unit(benchmark::kMillisecond);

void BM_InihParseString_NoOp(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    if (ini_parse_string(s.load_bytes.c_str(), inih_no_op, nullptr) != 0) {
      state.SkipWithError("inih failed");
      break;
    }
  }
  count_bytes(state, s.load_bytes.size());
}
BENCHMARK(BM_InihParseString_NoOp)->Unit(benchmark::kMillisecond);

void BM_InihParseString_Store(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    std::unordered_map<std::string, std::string> map;
    if (ini_parse_string(s.load_bytes.c_str(), inih_store, &map) != 0) {
      state.SkipWithError("inih failed");
      break;
    }
    benchmark::DoNotOptimize(map);
  }
  count_bytes(state, s.load_bytes.size());
}
BENCHMARK(BM_InihParseString_Store)->Unit(benchmark::kMillisecond);

// IniFile's load next to inih's parse with a handler that stores nothing, on
// one file of n keys in one run: the counter inih_ratio is inih's time over
// IniFile's (how many times faster IniFile loads), memory_per_file_byte what
// the loaded object holds on the heap over the file's size.
void BM_IniFileLoadNextToInih(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  const std::string path = setup().dir + "/large" + std::to_string(keys) + ".ini";
  std::size_t bytes = 0;
  {
    std::string text;
    char line[160];
    for (int i = 0; i < keys; ++i) {
      if (i % (keys / 10) == 0) text += "\r\n[Dokument" + std::to_string(i / (keys / 10)) + "]\r\n";
      std::snprintf(line, sizeof line, "Pozycja faktury numer %07d=Invoice line number %07d\r\n", i, i);
      text += line;
    }
    bytes = text.size();
    if (!file_system().write_file(path, text, {})) std::abort();
  }
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    {
      IniFile ini;
      ini.trim = false;
      if (!ini.load(path)) std::abort();
      benchmark::DoNotOptimize(ini);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    ours += seconds;
    start = std::chrono::steady_clock::now();
    if (ini_parse(path.c_str(), inih_no_op, nullptr) != 0) std::abort();
    theirs += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["inih_ratio"] = theirs / ours;
  const std::size_t before = heap_in_use();
  IniFile ini;
  ini.trim = false;
  (void)ini.load(path);
  state.counters["memory_per_file_byte"] =
      static_cast<double>(heap_in_use() - before) / static_cast<double>(bytes);
  state.counters["keys"] = keys;
}
BENCHMARK(BM_IniFileLoadNextToInih)
    ->Arg(100'000)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- Lookups ------------------------------------------------------------------

using Queries = std::vector<std::pair<std::string, std::string>>;  // section, key

// Runs lookup over the queries. Unchained, lookups overlap in the processor
// as far as it can run ahead; chained, each query waits for the value found
// before it, so that the figure is the time of one lookup.
template <typename Lookup>
void run_lookups(benchmark::State& state, const Queries& queries, bool chained, Lookup lookup) {
  std::size_t next = 0;
  for (auto _ : state) {
    const auto& [section, key] = queries[next];
    std::string_view value = lookup(section, key);
    benchmark::DoNotOptimize(value);
    // Never true, but the processor cannot know before it has the value.
    if (chained && value.size() > queries.size()) ++next;
    if (++next >= queries.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void run_gets(benchmark::State& state, const Queries& queries, bool chained = false) {
  const IniFile& ini = setup().loaded;
  run_lookups(state, queries, chained, [&](const std::string& section, const std::string& key) {
    return ini.get(section, key);
  });
}

// What get() does, with a bare map of the keys: find, then view the value.
void run_finds(benchmark::State& state, const Queries& queries, bool chained = false) {
  const auto& map = setup().bare_map;
  run_lookups(state, queries, chained, [&](const std::string&, const std::string& key) {
    auto found = map.find(key);
    return found == map.end() ? std::string_view() : std::string_view(found->second);
  });
}

void BM_IniFileGet_Hit(benchmark::State& state) { run_gets(state, setup().hits); }
void BM_IniFileGet_Miss(benchmark::State& state) { run_gets(state, setup().misses); }
void BM_IniFileGet_HitChained(benchmark::State& state) { run_gets(state, setup().hits, true); }
void BM_UnorderedMapFind_Hit(benchmark::State& state) { run_finds(state, setup().hits); }
void BM_UnorderedMapFind_Miss(benchmark::State& state) { run_finds(state, setup().misses); }
void BM_UnorderedMapFind_HitChained(benchmark::State& state) {
  run_finds(state, setup().hits, true);
}
BENCHMARK(BM_IniFileGet_Hit);
BENCHMARK(BM_UnorderedMapFind_Hit);
BENCHMARK(BM_IniFileGet_Miss);
BENCHMARK(BM_UnorderedMapFind_Miss);
BENCHMARK(BM_IniFileGet_HitChained);
BENCHMARK(BM_UnorderedMapFind_HitChained);

// --- Saving ------------------------------------------------------------------

void BM_IniFileSave(benchmark::State& state) {
  Setup& s = setup();
  const std::string path = s.dir + "/saved.ini";
  const WriteOptions options{.sync = state.range(0) != 0};
  for (auto _ : state) {
    if (!s.to_save.save(path, options)) {
      state.SkipWithError("save failed");
      break;
    }
  }
  const std::size_t bytes = s.to_save.save_to_string().size();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["keys"] = kSaveKeys;
}
BENCHMARK(BM_IniFileSave)->ArgName("sync")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// The hash with which an index of a file changed lately is checked against
// the file's bytes, over 59 MB (a language file of 1M keys), next to a copy of
// the same bytes (the speed of memory) and a read of them from a file in the
// page cache in 1 MiB parts (what the check reads them with).
namespace {

const std::string& hashed_bytes() {
  static const std::string bytes = [] {
    std::string text;
    for (int i = 0; text.size() < 59'000'000; ++i) {
      text += "Pozycja faktury numer " + std::to_string(i) + "=Invoice line " + std::to_string(i) + "\r\n";
    }
    return text;
  }();
  return bytes;
}

void BM_IndexContentHash(benchmark::State& state) {
  const std::string& bytes = hashed_bytes();
  for (auto _ : state) {
    tlumacz::host::IniIndex::ContentHash hash;
    hash.add(bytes);
    benchmark::DoNotOptimize(hash.value());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_IndexContentHash)->Unit(benchmark::kMillisecond);

void BM_IndexContentHashReference_Copy(benchmark::State& state) {
  const std::string& bytes = hashed_bytes();
  std::string copy(bytes.size(), '\0');
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_IndexContentHashReference_Copy)->Unit(benchmark::kMillisecond);

void BM_IndexContentHashOfFile(benchmark::State& state) {
  static const std::string path = std::filesystem::temp_directory_path() / "tlumacz_hashed_bench.ini";
  tlumacz::host::write_native_file(path, hashed_bytes(), {.sync = false});
  const std::uint64_t size = hashed_bytes().size();
  for (auto _ : state) {
    tlumacz::host::IniIndex::ContentHash hash;
    std::string part;
    for (std::uint64_t at = 0; at < size; at += 1 << 20) {
      (void)file_system().read_range(path, at, 1 << 20, part);
      hash.add(part);
    }
    benchmark::DoNotOptimize(hash.value());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  std::filesystem::remove(path);
}
BENCHMARK(BM_IndexContentHashOfFile)->Unit(benchmark::kMillisecond);

}  // namespace
