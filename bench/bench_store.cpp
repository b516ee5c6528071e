// Builds the benchmark stores and the gettext twin (compiled with msgfmt).
#include "bench/bench_store.hpp"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "host/class_registry.hpp"
#include "host/environment.hpp"
#include "host/testing/testing.hpp"

namespace tlumacz::bench {
namespace {

using host::testing::write_native;

// Pads to five digits, so 7 gives "prefix 00007"; numbers from 100000 on take six digits and stay
// distinct.
std::string numbered(const char* prefix, int i) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s %05d", prefix, i);
  return buffer;
}

// Covers from up to from + count - 1. Lists made with the same range pair up by index: "Pozycja
// faktury numer 00007" belongs to "Invoice line number 00007".
std::vector<std::string> numbered_list(const char* prefix, int from, int count) {
  std::vector<std::string> list;
  for (int i = from; i < from + count; ++i) list.push_back(numbered(prefix, i));
  return list;
}

// "[section]" and key=value lines, CRLF, as the host writes them.
std::string section_text(const std::string& section, const std::vector<std::string>& keys,
                         const std::vector<std::string>& values) {
  std::string text = "[" + section + "]\r\n";
  for (std::size_t i = 0; i < keys.size(); ++i) text += keys[i] + "=" + values[i] + "\r\n";
  return text + "\r\n";
}

// The constant seed keeps the walk the same from run to run. The list is taken by value, so the
// caller's own keeps the order that pairs it with its translations.
std::vector<std::string> shuffled(std::vector<std::string> list) {
  std::shuffle(list.begin(), list.end(), std::mt19937(2024));
  return list;
}

// A quote or backslash would otherwise end or alter the PO string: a"b becomes a\"b. Line breaks
// pass through as they are, so the texts must not contain them.
std::string po_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

void write_catalog(MainStore& store, const std::string& work_dir) {
  // The entry with the empty msgid is the catalog's header, from which gettext learns the
  // character set.
  std::string po = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
  for (int i = 0; i < kPhrases; ++i) {
    po += "msgid \"" + po_escape(store.translated[i]) + "\"\nmsgstr \"" +
          po_escape(store.translations[i]) + "\"\n\n";
  }
  const std::string po_path = work_dir + "/faktura.po";
  write_native(po_path, po);
  store.gettext_dir = work_dir + "/locale";
  // dgettext looks for language/LC_MESSAGES/domain.mo below the bound directory, so "en" and
  // "faktura" must match the language and domain the benchmarks set.
  std::filesystem::create_directories(store.gettext_dir + "/en/LC_MESSAGES");
  const std::string command =
      "msgfmt -o '" + store.gettext_dir + "/en/LC_MESSAGES/faktura.mo' '" + po_path + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("msgfmt failed");
}

// Dates the store's directories an hour back: the file system trusts the
// times of a directory as a sign that no file appeared in it only once they
// are a few seconds old.
void settle_directories(const std::string& root) {
  // Creating a file renews the time of its directory, so this must run after the last file is
  // written.
  const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  for (const std::string& directory : {root, root + "/Bazowe"}) {
    std::filesystem::last_write_time(directory, past);
  }
}

// The core directory of the store in use.
std::string active_core_dir;

// A fresh engine over the store of core_dir, unless it works there already
// (a benchmark that makes engines of its own clears the core directory).
void activate(const std::string& core_dir) {
  // The engine's indexes of large files go to a cache of the benchmark's own.
  static host::testing::TempDir cache;
  static const bool cache_set = [] {
    const std::string path = cache.path();
    host::testing::set_environment("XDG_CACHE_HOME", &path);
    return true;
  }();
  (void)cache_set;
  static std::string active;
  if (active == core_dir && host::public_text("KatalogOsnowy") == core_dir) return;
  host::ClassRegistry::process().reset_for_testing();
  host::set_public_variable("KatalogOsnowy", Value(core_dir));
  active = core_dir;
  active_core_dir = core_dir;
}

MainStore make_main_store(const host::testing::TempDir& dir) {
  MainStore s;
  s.core_dir = dir.path();
  s.translated = numbered_list("Pozycja faktury numer", 0, kPhrases);
  s.translations = numbered_list("Invoice line number", 0, kPhrases);
  s.defaulted = numbered_list("Uwaga do pozycji", 0, kPhrases);
  s.translated_walk = shuffled(s.translated);
  s.defaulted_walk = shuffled(s.defaulted);
  s.known_missing = "Fraza bez tlumaczenia";
  const std::string root = dir.file("Tlumaczenie");
  host::testing::make_native_dir(root + "/Bazowe");
  const std::string language = section_text("Faktura", s.translated, s.translations);
  // Both languages have the same translations, but only angielski gets a file in Bazowe, so
  // bezdomyslnych serves the misses without a default file.
  write_native(root + "/angielski.ini", language);
  write_native(root + "/bezdomyslnych.ini", language);
  write_native(root + "/Bazowe/angielski.ini",
               section_text("Faktura", s.defaulted, numbered_list("Note on line", 0, kPhrases)));
  // One key in Faktura and 9,999 in Duzy make the 10,000 keys of the structure file. As
  // known_missing is among them, missing it adds nothing new.
  const std::vector<std::string> marks(kPhrases, "?");
  write_native(root + "/Struktura.ini",
               section_text("Faktura", {s.known_missing}, {"?"}) +
                   section_text("Duzy", numbered_list("Stara fraza", 0, kPhrases - 1), marks));
  write_catalog(s, dir.path());
  // As in a store in use: its directories were last changed a while ago.
  settle_directories(root);
  return s;
}

// Language keys 0..n-1; default keys n/2..n/2+n-1; structure keys n..2n-1.
void make_listing_store(const host::testing::TempDir& dir) {
  const std::string root = dir.file("Tlumaczenie");
  host::testing::make_native_dir(root + "/Bazowe");
  std::string language, defaults, structure;
  // For n = 1,000 the language has 0 to 999, the defaults 500 to 1499 and the structure 1000 to
  // 1999: 2,000 different phrases, with 500 defaults shared with each of the other two.
  for (int n : {1'000, 10'000, 100'000}) {
    const std::string document = "Lista" + std::to_string(n);
    language += section_text(document, numbered_list("Fraza", 0, n), numbered_list("Phrase", 0, n));
    defaults += section_text(document, numbered_list("Fraza", n / 2, n),
                             numbered_list("Default", n / 2, n));
    structure += section_text(document, numbered_list("Fraza", n, n), std::vector<std::string>(n, "?"));
  }
  write_native(root + "/angielski.ini", language);
  write_native(root + "/Bazowe/angielski.ini", defaults);
  write_native(root + "/Struktura.ini", structure);
}

// Phrase v of the suggestion store's vocabulary, as the language file
// holds it, in upper case (a similar phrase), and its translation.
std::string vocabulary(int v) { return numbered("Pozycja zam\xA2wienia", v); }
std::string upper_vocabulary(int v) { return numbered("POZYCJA ZAM\xE0WIENIA", v); }
std::string vocabulary_translation(int v) { return numbered("Order line", v); }

// Document d holds the phrases d * kSpread + j (j below kPerDocument) of a
// vocabulary of kVocabulary, so that each phrase is in four documents. Of
// each ten phrases of a document, eight are translated, one is in the
// structure file only, and one is there in upper case; one more has a
// default translation too. Which ones depends on the document, so that the
// others translate most of them.
void make_suggestion_store(const host::testing::TempDir& dir) {
  constexpr int kPerDocument = kSuggestionPhrases / kSuggestionDocuments;
  constexpr int kVocabulary = kSuggestionPhrases / 4;
  constexpr int kSpread = kVocabulary / kSuggestionDocuments;
  const std::string root = dir.file("Tlumaczenie");
  host::testing::make_native_dir(root + "/Bazowe");
  std::string language, defaults, structure;
  for (int d = 0; d < kSuggestionDocuments; ++d) {
    std::vector<std::string> keys, values, default_keys, default_values, missing;
    for (int j = 0; j < kPerDocument; ++j) {
      const int v = (d * kSpread + j) % kVocabulary;
      const int kind = (v + d) % 10;  // so that other documents translate it
      if (kind == 0) {
        missing.push_back(vocabulary(v));
      } else if (kind == 5) {
        missing.push_back(upper_vocabulary(v));
      } else {
        keys.push_back(vocabulary(v));
        values.push_back(vocabulary_translation(v));
      }
      if (kind == 3) {
        default_keys.push_back(vocabulary(v));
        default_values.push_back("Default " + vocabulary_translation(v));
      }
    }
    const std::string document = "Dokument" + std::to_string(d);
    language += section_text(document, keys, values);
    defaults += section_text(document, default_keys, default_values);
    structure += section_text(document, missing, std::vector<std::string>(missing.size(), "?"));
  }
  write_native(root + "/angielski.ini", language);
  write_native(root + "/Bazowe/angielski.ini", defaults);
  write_native(root + "/Struktura.ini", structure);
  settle_directories(root);
}

// A word of the memory store's vocabulary: two to four syllables.
std::string memory_word(std::mt19937& random) {
  static constexpr const char* kSyllables[] = {
      "ko", "wa", "ta", "ne", "pr", "ze", "da", "li", "ra", "mo", "sz", "cz", "ni", "ek", "ow",
      "ar", "be", "du", "fi", "go", "hu", "je", "ki", "lu", "me", "no", "pu", "ry", "si", "tu"};
  std::string word;
  const int syllables = 2 + static_cast<int>(random() % 3);
  for (int i = 0; i < syllables; ++i) word += kSyllables[random() % 30];
  return word;
}

// The same word with its last letter changed: a near word.
std::string near_word(const std::string& word) {
  std::string near = word;
  near.back() = near.back() == 'y' ? 'a' : 'y';
  return near;
}

void make_memory_store(const host::testing::TempDir& dir) {
  constexpr int kPerDocument = kMemoryPhrases / kMemoryDocuments;
  constexpr int kBases = 8'000;
  std::mt19937 random(2027);
  std::vector<std::string> vocabulary;
  for (int i = 0; i < 3'000; ++i) vocabulary.push_back(memory_word(random));
  std::vector<std::vector<std::string>> bases;
  for (int i = 0; i < kBases; ++i) {
    std::vector<std::string> words(2 + random() % 3);
    for (std::string& word : words) word = vocabulary[random() % vocabulary.size()];
    words.front()[0] = static_cast<char>(words.front()[0] - 'a' + 'A');
    bases.push_back(std::move(words));
  }
  const std::string root = dir.file("Tlumaczenie");
  host::testing::make_native_dir(root + "/Bazowe");
  std::string language, structure;
  for (int d = 0; d < kMemoryDocuments; ++d) {
    std::vector<std::string> keys, values, missing;
    for (int j = 0; j < kPerDocument; ++j) {
      std::vector<std::string> words = bases[(d * 797 + j * 4) % kBases];
      if (j % 5 == 1) words.back() = near_word(words.back());
      std::string phrase;
      for (const std::string& word : words) phrase += (phrase.empty() ? "" : " ") + word;
      if ((j + d) % 5 == 0) {
        missing.push_back(phrase);
      } else {
        keys.push_back(phrase);
        values.push_back("EN " + phrase);
      }
    }
    const std::string document = "Dokument" + std::to_string(d);
    language += section_text(document, keys, values);
    structure += section_text(document, missing, std::vector<std::string>(missing.size(), "?"));
  }
  write_native(root + "/angielski.ini", language);
  write_native(root + "/Struktura.ini", structure);
  settle_directories(root);
}

}  // namespace

void use_suggestion_store() {
  static host::testing::TempDir dir;
  static bool made = (make_suggestion_store(dir), true);
  (void)made;
  activate(dir.path());
}

void use_memory_store() {
  static host::testing::TempDir dir;
  static bool made = (make_memory_store(dir), true);
  (void)made;
  activate(dir.path());
}

void restart_engine() {
  host::ClassRegistry::process().reset_for_testing();
  host::set_public_variable("KatalogOsnowy", Value(active_core_dir));
}

MainStore& use_main_store() {
  // Declared before store, whose making needs the directory; both live until the program ends, so
  // the returned reference stays valid.
  static host::testing::TempDir dir;
  static MainStore store = make_main_store(dir);
  activate(store.core_dir);
  return store;
}

void use_listing_store() {
  static host::testing::TempDir dir;
  // The comma expression lets the initialisation of a static run the function exactly once.
  static bool made = (make_listing_store(dir), true);
  (void)made;
  activate(dir.path());
}

}  // namespace tlumacz::bench
