// The documents (dictionaries) that the store knows: all of them, as the
// host's dictionary table lists them, and those of one language, as reports
// on a language go through them. One rule says which sections of a store file
// are documents: their names trimmed (as every lookup trims a document), each
// once, without blank names (no lookup reaches those) and without the section
// "Ustawienia" of a language file or a default file, which holds the
// language's own settings. In the structure file it is a document like any.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tlumacz::engine {

// True when a section of a language file or default file names a document:
// its trimmed name is neither blank nor "Ustawienia", the file's settings.
bool namesDocument(std::string_view section);

// The documents of the structure file and of every language file, in Polish
// alphabetical order. Read from disk, so it shows what other processes have
// saved too; files that are missing or cannot be read add nothing. The engine
// is created first if it does not exist. Used from one thread at a time.
std::vector<std::string> storeDocuments();

// Where languageDocuments takes the sections of a file from: as lookups
// read the file (through its index where lookups opened one, or the
// structure file's index where it can be opened, so that a printout need
// not load a file), or from the file's object, loaded if need be, for
// callers that go on to read the files whole anyway.
enum class SectionsFrom { lookups, loaded_files };

// The documents of the language's language file, its default file and the
// structure file, in that order and in each file's order. Read through the
// engine's file cache (each file at most once per process, as lookups read
// it), so the documents are those of the objects or indexes that the
// listing and lookups use; missing files add none. Used from one thread at
// a time.
std::vector<std::string> languageDocuments(std::string_view language,
                                           SectionsFrom from = SectionsFrom::lookups);

}  // namespace tlumacz::engine
