// Undo and redo of the changes that the editor window stored: each change
// is kept with the phrase's entry before and after it, and either end is
// written back through the engine, so a save merges with what other
// processes saved and never writes over it. A phrase that another process
// changed since is taken back or done again only after a question.
#include <string>

#include "editor/tlumaczenie_dokumentu.hpp"
#include "engine/held_translation.hpp"
#include "engine/txt_engine.hpp"
#include "host/charset.hpp"
#include "host/messages.hpp"
#include "host/ui/screen.hpp"

namespace tlumacz::editor {

using host::literal;

void TlumaczenieDokumentu::zmienWpis(std::string_view phrase,
                                     std::optional<std::string> translation) {
  Zmiana change{jezyk(), slownik(), std::string(phrase), std::nullopt, std::move(translation)};
  change.przed = engine::translation_on_disk(change.jezyk, change.slownik, change.fraza);
  zapiszWpis(change.jezyk, change.slownik, change.fraza, change.po);
  const bool made = engine::held_translation(change.jezyk, change.slownik, change.fraza) == change.po;
  if (!made || change.przed == change.po) return;
  Cofanie.push_back(std::move(change));
  if (Cofanie.size() > kCofniecia) Cofanie.pop_front();
  Ponawianie.clear();
}

void TlumaczenieDokumentu::zapiszWpis(std::string_view language, std::string_view dictionary,
                                      std::string_view phrase,
                                      const std::optional<std::string>& translation) {
  engine::TxtEngine& engine = engine::TXTENGINE();
  if (translation) {
    engine.addTranslation(language, dictionary, phrase, *translation);
  } else {
    engine.deleteTranslation(language, dictionary, phrase);
  }
  const std::string acted_on(phrase);  // phrase may be a view of a row that goes
  const std::size_t row = Przegladarka ? Przegladarka->current_row() : 0;
  aktualizujPrzegladarke();
  wybierzFraze(acted_on, row);
}

bool TlumaczenieDokumentu::przywroc(const Zmiana& change, const std::optional<std::string>& expected,
                                   const std::optional<std::string>& wanted, std::string_view verb) {
  if (engine::translation_on_disk(change.jezyk, change.slownik, change.fraza) != expected &&
      !host::Pytanie(literal("Tłumaczenie frazy \"") + change.fraza +
                     literal("\" zmienił od tego czasu inny program. Czy mimo to ") + std::string(verb) +
                     literal(" zmianę?"))) {
    return false;
  }
  zapiszWpis(change.jezyk, change.slownik, change.fraza, wanted);
  return true;
}

void TlumaczenieDokumentu::cofnij() {
  if (Cofanie.empty()) return ui::beep();
  const Zmiana change = Cofanie.back();
  if (!przywroc(change, change.po, change.przed, literal("cofnąć"))) return;
  Cofanie.pop_back();
  Ponawianie.push_back(change);
}

void TlumaczenieDokumentu::ponow() {
  if (Ponawianie.empty()) return ui::beep();
  const Zmiana change = Ponawianie.back();
  if (!przywroc(change, change.przed, change.po, literal("ponowić"))) return;
  Ponawianie.pop_back();
  Cofanie.push_back(change);
}

}  // namespace tlumacz::editor
