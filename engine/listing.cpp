// The phrase listing for the editor: three sections merged into rows, and
// their coverage counts.
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "engine/suggestions.hpp"
#include "engine/text_hash.hpp"
#include "engine/txt_engine.hpp"
#include "host/value.hpp"

namespace tlumacz::engine {
namespace {

// Rows of views into the three files' objects, with an open-addressed table
// from each trimmed phrase to its first row, so that matching a key costs
// one probe sequence instead of a search through the rows, and the table
// one allocation whatever the number of rows. The table is made when a key
// is first matched: a document whose structure keys are its language file's
// in their order needs none. The views stay valid while the listing is
// made: nothing changes the objects meanwhile.
class Rows {
 public:
  std::vector<ListedPhrase> rows;

  explicit Rows(std::size_t expected) { rows.reserve(expected); }

  // The first row whose trimmed phrase equals the trimmed key, or null.
  ListedPhrase* match(std::string_view key) {
    if (slots_.empty()) hash_rows();
    key = host::trim(key);
    const std::uint32_t hash = hash_text(key);
    for (std::size_t at = hash & mask(); slots_[at].row != 0; at = (at + 1) & mask()) {
      const Slot& slot = slots_[at];
      if (slot.hash == hash && host::trim(rows[slot.row - 1].phrase) == key) return &rows[slot.row - 1];
    }
    return nullptr;
  }
  void append(const ListedPhrase& row) {
    rows.push_back(row);
    if (slots_.empty()) return;
    if (2 * rows.size() > slots_.size()) grow();
    insert(rows.size() - 1);
  }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t row = 0;  // index + 1; 0 when empty
  };
  std::size_t mask() const { return slots_.size() - 1; }
  // Puts the row in the table unless an earlier row has its phrase.
  void insert(std::size_t index) {
    const std::string_view key = host::trim(rows[index].phrase);
    const std::uint32_t hash = hash_text(key);
    std::size_t at = hash & mask();
    for (; slots_[at].row != 0; at = (at + 1) & mask()) {
      const Slot& slot = slots_[at];
      if (slot.hash == hash && host::trim(rows[slot.row - 1].phrase) == key) return;
    }
    slots_[at] = Slot{hash, static_cast<std::uint32_t>(index + 1)};
  }
  // Makes the table for the rows so far, with room for the rows reserved.
  void hash_rows() {
    std::size_t size = 16;
    while (size < 2 * rows.capacity()) size *= 2;
    slots_.assign(size, Slot{});
    for (std::size_t index = 0; index < rows.size(); ++index) insert(index);
  }
  void grow() {
    slots_.assign(2 * slots_.size(), Slot{});
    for (std::size_t index = 0; index + 1 < rows.size(); ++index) insert(index);
  }

  std::vector<Slot> slots_;
};

// What a printout finds for the row's phrase.
enum class Found { translation, default_translation, nothing };

Found found(const ListedPhrase& row) {
  if (!host::is_empty(row.translation)) return Found::translation;
  if (!row.structure_only && !host::is_empty(row.default_translation)) {
    return Found::default_translation;
  }
  return Found::nothing;
}

}  // namespace

std::vector<PhraseRow> TxtEngine::translate(std::string_view language,
                                            std::string_view document) {
  std::vector<PhraseRow> rows;
  listPhrases(language, document, [&](std::span<const ListedPhrase> listed) {
    rows.reserve(listed.size());
    for (const ListedPhrase& row : listed) {
      rows.push_back({std::string(row.phrase), std::string(row.translation),
                      std::string(row.default_translation)});
    }
  });
  return rows;
}

void TxtEngine::listPhrases(std::string_view language, std::string_view document,
                            const std::function<void(std::span<const ListedPhrase>)>& visit) {
  useStoreRoot();
  document = host::trim(document);
  language = host::trim(language);
  if (host::is_empty(language)) return visit({});
  host::IniFile* language_file = getTranslationFile(language);
  if (!language_file) {
    TXTENGINE().addLanguage(language);
    language_file = getTranslationFile(language);
    if (!language_file) return visit({});
  }

  list_phrases({language_file, getDefaultFile(language), &structure()}, document, visit);
}

void list_phrases(const ListedFiles& files, std::string_view document,
                  const std::function<void(std::span<const ListedPhrase>)>& visit) {
  const host::IniFile& language_file = *files.language_file;
  const host::IniFile* defaults = files.defaults;
  const host::IniFile& structure = *files.structure;
  Rows rows(language_file.size(document) + (defaults ? defaults->size(document) : 0) +
            structure.size(document));
  language_file.for_each(document, [&](std::string_view key, std::string_view value) {
    rows.append({key, value, "", false});
  });
  if (defaults) {
    defaults->for_each(document, [&](std::string_view key, std::string_view value) {
      if (ListedPhrase* row = rows.match(key)) {
        row->default_translation = value;
      } else {
        rows.append({key, "", value, false});
      }
    });
  }
  // The structure file lists a document's phrases mostly in the order of
  // the language file: a key that is the phrase of the row after the last
  // one met so needs no match.
  std::size_t next_row = 0;
  structure.for_each(document, [&](std::string_view key, std::string_view) {
    if (host::is_empty(key)) return;
    if (next_row < rows.rows.size() && rows.rows[next_row].phrase == key) {
      ++next_row;
      return;
    }
    if (!rows.match(key)) rows.append({key, "", "?", true});
  });
  visit(rows.rows);
}

Coverage coverage_of(std::span<const ListedPhrase> rows) {
  Coverage coverage;
  for (const ListedPhrase& row : rows) {
    switch (found(row)) {
      case Found::translation: ++coverage.translated; break;
      case Found::default_translation: ++coverage.default_only; break;
      case Found::nothing: ++coverage.missing; break;
    }
  }
  return coverage;
}

Coverage TxtEngine::coverage(std::string_view language, std::string_view document) {
  Coverage coverage;
  listPhrases(language, document,
              [&](std::span<const ListedPhrase> rows) { coverage = coverage_of(rows); });
  return coverage;
}

}  // namespace tlumacz::engine
