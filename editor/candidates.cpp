// The candidates that Ctrl+Space offers in the change dialog: the
// suggestions from the language's other documents, then the row's default
// translation; the status line names the one taken, and a similar phrase's
// translation stored is marked to review.
#include <algorithm>
#include <string>

#include "editor/tlumaczenie_dokumentu.hpp"
#include "engine/review.hpp"
#include "host/charset.hpp"
#include "host/text_and_file_helpers.hpp"
#include "host/value.hpp"

namespace tlumacz::editor {

using host::literal;

namespace {

// Where a suggestion comes from: its documents, and for one that only a
// similar phrase (or one equal but for case and accents) gives, that
// phrase and how alike it is.
std::string where(const Suggestion& suggestion) {
  std::string text = host::AJoin(suggestion.documents, ", ");
  if (!suggestion.exact) {
    text += literal("; podobna fraza \"") + suggestion.source + "\", " +
            std::to_string(suggestion.similarity) + "%";
  }
  return text;
}

}  // namespace

std::vector<TlumaczenieDokumentu::Kandydat> TlumaczenieDokumentu::kandydaci(
    const std::string& phrase, const std::string& default_translation) const {
  std::vector<Kandydat> out;
  const auto add = [&](Kandydat candidate) {
    const auto same = std::find_if(out.begin(), out.end(), [&](const Kandydat& c) {
      return c.tlumaczenie == candidate.tlumaczenie;
    });
    if (same == out.end()) return out.push_back(std::move(candidate));
    same->podobna = same->podobna && candidate.podobna;
  };
  if (const auto it = Podpowiedzi.find(phrase); it != Podpowiedzi.end()) {
    for (const Suggestion& suggestion : it->second) {
      add({suggestion.translation, where(suggestion), !suggestion.exact});
    }
  }
  if (!host::is_empty(default_translation)) {
    add({default_translation, literal("domyślne tłumaczenie"), false});
  }
  return out;
}

void TlumaczenieDokumentu::pokazKandydata(const Kandydat& candidate, std::size_t number,
                                          std::size_t count, ui::OknoModalne* dialog) {
  WybranyKandydat = literal("; Podpowiedź ") + std::to_string(number) + " z " +
                    std::to_string(count) + ": " + candidate.tlumaczenie + " (" + candidate.skad + ")";
  OknoKandydata = ui::Ref<ui::OknoModalne>(dialog);
  pokazStan();
}

std::string TlumaczenieDokumentu::tekstKandydata() const {
  return OknoKandydata ? WybranyKandydat : std::string();
}

void TlumaczenieDokumentu::oznaczPodobna(std::string_view phrase, std::string_view translation) {
  // The change dialog's phrase is the current row's.
  const bool current = Przegladarka && Przegladarka->element(1) == phrase;
  const std::string default_translation = current ? domyslne(Przegladarka->wiersz) : "";
  const std::vector<Kandydat> candidates = kandydaci(std::string(phrase), default_translation);
  const auto taken = std::find_if(candidates.begin(), candidates.end(),
                                  [&](const Kandydat& c) { return c.tlumaczenie == translation; });
  if (taken == candidates.end() || !taken->podobna) return;
  const TranslationChange marked{slownik(), std::string(phrase), std::string(translation)};
  engine::mark_for_review(jezyk(), {&marked, 1});
}

}  // namespace tlumacz::editor
