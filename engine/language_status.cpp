// A language's status report: each document listed once for its coverage,
// its suggestions and the faults of its translations, and the language's
// review marks counted by document.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/checks.hpp"
#include "engine/documents.hpp"
#include "engine/review.hpp"
#include "engine/suggestions.hpp"
#include "engine/txt_engine.hpp"
#include "host/text_map.hpp"
#include "host/value.hpp"

namespace tlumacz::engine {
namespace {

int faulty_of(std::span<const ListedPhrase> rows, const checks::CheckSettings& settings) {
  int faulty = 0;
  for (const ListedPhrase& row : rows) {
    if (!check_translation(row.phrase, row.translation, settings).empty()) ++faulty;
  }
  return faulty;
}

void count_review_marks(std::string_view language, std::vector<DocumentStatus>& status) {
  const std::vector<TranslationChange> marks = review_marks(language);
  if (marks.empty()) return;
  host::TextMap<std::size_t> rows;
  for (std::size_t i = 0; i < status.size(); ++i) rows.try_emplace(status[i].document, i);
  for (const TranslationChange& mark : marks) {
    if (const auto it = rows.find(mark.document); it != rows.end()) ++status[it->second].to_review;
  }
}

}  // namespace

std::vector<DocumentStatus> languageStatus(std::string_view language) {
  language = host::trim(language);
  std::vector<DocumentStatus> status;
  const std::vector<std::string> documents = languageDocuments(language, SectionsFrom::loaded_files);
  status.reserve(documents.size());
  for (const std::string& document : documents) status.push_back({document, {}, 0});
  if (host::is_empty(language) || !TXTENGINE().translationFile(language)) {
    // Listed as the editor lists them: the language gets its file.
    for (DocumentStatus& row : status) row.counts = TXTENGINE().coverage(language, row.document);
    return status;
  }
  const checks::CheckSettings settings = check_settings(language);
  const auto count = [&](std::uint32_t listed, std::span<const ListedPhrase> rows) {
    status[listed].counts = coverage_of(rows);
    status[listed].faulty = faulty_of(rows, settings);
  };
  const std::vector<std::uint32_t> suggested = suggested_phrases(language, documents, kExactOnly, count);
  for (std::size_t listed = 0; listed < status.size(); ++listed) {
    status[listed].suggested = static_cast<int>(suggested[listed]);
  }
  count_review_marks(language, status);
  return status;
}

}  // namespace tlumacz::engine
