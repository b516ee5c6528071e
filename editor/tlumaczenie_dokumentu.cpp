// The editor window: its class function, how it is built (steps in a fixed
// order), the place of the picker frame, and the title and rows that follow
// the chosen language and dictionary. The commands are in commands.cpp.
#include "editor/tlumaczenie_dokumentu.hpp"

#include "engine/checks.hpp"
#include "engine/held_translation.hpp"
#include "engine/review.hpp"
#include "engine/suggestions.hpp"
#include "engine/txt_engine.hpp"
#include "host/charset.hpp"
#include "host/value.hpp"
#include "pickers/picker_fields.hpp"

namespace tlumacz::editor {
namespace {

using host::literal;
using ui::Point;
using ui::Size;

host::Array placeholder_rows() { return host::Array{host::Array{"", "", ""}}; }

}  // namespace

ui::UiClass<TlumaczenieDokumentu>& TLUMACZENIEDOKUMENTU() {
  return ui::class_of<TlumaczenieDokumentu>();
}

void TlumaczenieDokumentu::initClass() { ui::Plan::initClass(); }

// Each picker gets its first value before its callback is installed, and the
// title and rows are loaded only once the window is shown.
void TlumaczenieDokumentu::init(const Value& parent) {
  if (!Plan::init(parent, Size{790, 550}, literal("Tłumaczenie"), 90, 241)) return;

  Zbiornik = ui::class_of<ui::Ramka>().new_(drawingArea, std::nullopt, Size{390, 70});
  ui::class_of<ui::Napis>().new_(Zbiornik, Point{10, 40}, literal("Język"));
  oJezyk = pickers::POLEJEZYKA().new_(Zbiornik, Point{110, 40}, Size{250, 20})->create(1447);
  oJezyk->ustawPierwszy();
  oJezyk->itemSelected = [this] { zmianaJezyka(); };

  ui::class_of<ui::Napis>().new_(Zbiornik, Point{10, 10}, literal("Słownik"));
  oSlownik = pickers::POLESLOWNIKATLUMACZENIA()
                 .new_(Zbiornik, Point{110, 10}, Size{250, 20})
                 ->create(1450);
  oSlownik->ustawDana("Faktura");
  oSlownik->itemSelected = [this] { zmianaSlownika(); };

  ui::Przegladarka* browser = ui::class_of<ui::Przegladarka>().new_(drawingArea, Point{10, 65});
  Przegladarka = browser;
  browser->nWiersze = 2;
  browser->aArray = placeholder_rows();
  // The browser owns these callbacks, so they never outlive it.
  browser->addColumn([browser] { return browser->element(1); }, 30, "Fraza", {}, {}, 1, "C");
  browser->addColumn([browser] { return browser->element(2); }, 30, literal("Tłumaczenie"), {},
                     {}, 2, "C");
  browser->addColumn([browser] { return browser->element(3); }, 30,
                     literal("Domyślne") + "\r" + literal("tłumaczenie"), {}, {}, 3, "C");
  browser->create();
  browser->itemSelected = [this] { return zmienTlumaczenie(); };
  browser->currentRowChanged = [this] {
    pokazStan();
    pokazPelnyTekst();
  };

  close = [this] { destroy(); };

  Ramka = ui::class_of<ui::RamkaPrzyciskow>().new_(drawingArea);
  Ramka->dodaj("Dodaj", 6, 1442, [this] { return dodaj(); })->skrotKlawiszowy(ui::key::F(2));
  Ramka->dodaj(literal("Tłumacz"), 10, 1443, [this] { return zmienTlumaczenie(); })
      ->skrotKlawiszowy(ui::key::F(4));
  Ramka->dodaj(literal("Usuń"), 12, 1444, [this] { return usun(); })
      ->skrotKlawiszowy(ui::key::F(8));
  Ramka->rozmiesc();
  Stan = ui::class_of<ui::Napis>().new_(Ramka, Point{340, 12.5}, tekstStanu());
  polozStan();

  resize();
  // Up, Down and the command keys work on the rows at once.
  browser->setFocus();
  show();
  zmianaJezyka();
}

// Runs also during the base's init, before the frame exists.
Value TlumaczenieDokumentu::drawingAreaResize(Size old_size, Size new_size) {
  const Size area = drawingAreaCurrentSize();
  if (Zbiornik) {
    Zbiornik->setPos(Point{(area.width - Zbiornik->currentSize().width) / 2,
                           (area.height - Odleglosc) + 5},
                     false);
  }
  const Value result = Plan::drawingAreaResize(old_size, new_size);
  polozStan();
  return result;
}

void TlumaczenieDokumentu::zmianaJezyka() {
  const std::string dictionary = slownik();
  const std::string language = jezyk();
  if (host::is_empty(dictionary) || host::is_empty(language)) return;
  setTitle(literal("Tłumaczenie słownika \"") + std::string(host::trim_white_space(dictionary)) +
           literal("\" na język ") + host::lower_case(host::trim_white_space(language)));
  aktualizujPrzegladarke();
  // A fresh choice starts on the first row.
  Przegladarka->setCurrentRow(1);
}

void TlumaczenieDokumentu::zmianaSlownika() { zmianaJezyka(); }

void TlumaczenieDokumentu::aktualizujPrzegladarke() {
  if (!Przegladarka) return;  // the base could not open the window
  const std::string language = jezyk();
  const std::string dictionary = slownik();
  host::Array rows;
  Podpowiedzi.clear();
  OknoKandydata = {};  // the candidate named was for the rows as they were
  DoPrzegladu.clear();
  ZeStruktury.clear();
  if (!host::is_empty(language) && !host::is_empty(dictionary)) {
    for (TranslationChange& mark : engine::review_marks(language)) {
      if (mark.document == host::trim(dictionary)) DoPrzegladu.insert(std::move(mark.phrase));
    }
    for (PhraseRow& row : engine::TXTENGINE().translate(language, dictionary)) {
      if (zeStruktury(row)) ZeStruktury.insert(row.phrase);
      rows.emplace_back(host::Array{std::move(row.phrase), std::move(row.translation),
                                    std::move(row.default_translation)});
    }
    for (PhraseSuggestions& phrase : engine::suggestions(language, dictionary)) {
      Podpowiedzi.emplace(std::move(phrase.phrase), std::move(phrase.suggestions));
    }
  }
  if (filtr != Filtr::wszystkie) {
    const checks::CheckSettings settings = engine::check_settings(language);
    std::erase_if(rows, [&](const Value& row) { return !pokazuje(row, settings); });
  }
  if (rows.empty()) rows = placeholder_rows();
  Przegladarka->aArray = std::move(rows);
  Przegladarka->refreshAll();
  pokazStan();
}

// The listing shows "?" as the default translation of a phrase that only
// the structure file gives: a mark, which neither file holds.
bool TlumaczenieDokumentu::zeStruktury(const PhraseRow& row) const {
  if (!host::is_empty(row.translation) || row.default_translation != "?") return false;
  if (engine::held_translation(jezyk(), slownik(), row.phrase)) return false;
  const host::IniFile* defaults = engine::TXTENGINE().defaultFile(jezyk());
  return !defaults || !defaults->contains(host::trim(slownik()), row.phrase);
}

std::string TlumaczenieDokumentu::domyslne(const Value& row) const {
  if (!row.is_array() || row.array().size() < 3 || !row.array()[2].is_text()) return {};
  const Value& phrase = row.array()[0];
  if (phrase.is_text() && ZeStruktury.contains(phrase.text())) return {};
  return row.array()[2].text();
}

void TlumaczenieDokumentu::wybierzFraze(std::string_view phrase, std::size_t fallback) {
  if (!Przegladarka) return;
  const host::Array& rows = Przegladarka->aArray;
  const auto phrase_of = [&](std::size_t i) {
    const Value& row = rows[i];
    return row.is_array() && !row.array().empty() && row.array()[0].is_text()
               ? row.array()[0].text()
               : std::string();
  };
  // The store may have kept the phrase in another case (its keys are found
  // without regard to case): an exact match first, then a folded one.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (phrase_of(i) == phrase) return Przegladarka->setCurrentRow(i + 1);
  }
  const std::string folded = host::fold_case(phrase);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (host::fold_case(phrase_of(i)) == folded) return Przegladarka->setCurrentRow(i + 1);
  }
  Przegladarka->setCurrentRow(fallback);
}

// A window whose base could not open it has no pickers: nothing is chosen.
std::string TlumaczenieDokumentu::jezyk() const { return oJezyk ? oJezyk->pobierzDana() : ""; }
std::string TlumaczenieDokumentu::slownik() const {
  return oSlownik ? oSlownik->pobierzDana() : "";
}

}  // namespace tlumacz::editor
