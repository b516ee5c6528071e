// Translation stores in temporary directories, made once per benchmark run.
//
// The main store holds the document "Faktura" with 10,000 translated phrases
// and 10,000 phrases with a default translation only (and the same phrases in
// a gettext catalog), and a structure file of 10,000 keys. The listing store
// holds the documents "Lista1000", "Lista10000" and "Lista100000", each with
// that many phrases in its language, default and structure sections. The
// suggestion store holds a language of 100,000 phrases across 20 documents,
// a fifth of each document's phrases untranslated, each phrase in four
// documents. The memory store holds a language of 20,000 phrases of two to
// four words (of a vocabulary of 3,000) across 10 documents, a fifth of each
// document's phrases untranslated; most phrases are in several documents,
// and a fifth of them are another phrase with one word changed a little.
#pragma once

#include <string>
#include <vector>

namespace tlumacz::bench {

constexpr int kPhrases = 10'000;
constexpr int kSuggestionPhrases = 100'000;
constexpr int kSuggestionDocuments = 20;
constexpr int kMemoryPhrases = 20'000;
constexpr int kMemoryDocuments = 10;

struct MainStore {
  std::string core_dir;
  std::vector<std::string> translated;    // in the language file
  std::vector<std::string> translations;  // their translations
  std::vector<std::string> defaulted;     // only in the default file
  // The same phrases in a fixed shuffled order, the order in which lookups
  // walk them: a sorted walk would favour the sorted gettext catalog.
  std::vector<std::string> translated_walk;
  std::vector<std::string> defaulted_walk;
  std::string known_missing;              // in no file, already in the structure file
  std::string gettext_dir;                // bindtextdomain directory of domain "faktura"
};

// Each makes its store on first use and makes a fresh engine work on it.
MainStore& use_main_store();
void use_listing_store();
void use_suggestion_store();
void use_memory_store();
// A fresh engine over the store in use: its files are loaded again on use.
void restart_engine();

}  // namespace tlumacz::bench
