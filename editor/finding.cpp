// Finding the work in the editor: the status line with the count of phrases,
// of missing ones and of those with only a default translation (and the suggestion for the current row, or the
// faults of its translation), the way to the next untranslated phrase, the
// find dialog, and the window's keys for them.
#include <array>
#include <string>

#include "editor/tlumaczenie_dokumentu.hpp"
#include "engine/checks.hpp"
#include "engine/review.hpp"
#include "host/charset.hpp"
#include "host/plural.hpp"
#include "host/text_and_file_helpers.hpp"
#include "host/ui/screen.hpp"
#include "host/value.hpp"

namespace tlumacz::editor {
namespace {

using host::literal;
using ui::Point;
using ui::Size;

// Element n (0-based) of a row, "" where there is none.
std::string cell(const Value& row, std::size_t n) {
  if (!row.is_array() || n >= row.array().size() || !row.array()[n].is_text()) return {};
  return row.array()[n].text();
}

// A row of a phrase (not the placeholder row) without a translation.
bool untranslated(const Value& row) {
  return !host::is_empty(cell(row, 0)) && host::is_empty(cell(row, 1));
}

bool holds(const Value& row, const std::string& folded_text) {
  for (std::size_t n = 0; n < 3; ++n) {
    if (host::fold_for_search(cell(row, n)).find(folded_text) != std::string::npos) return true;
  }
  return false;
}

// "; Filtr: ..." naming a filter other than all, for the status line.
std::string nazwaFiltra(TlumaczenieDokumentu::Filtr filtr) {
  switch (filtr) {
    case TlumaczenieDokumentu::Filtr::wszystkie: return "";
    case TlumaczenieDokumentu::Filtr::bezTlumaczenia: return literal("; Filtr: bez tłumaczenia");
    case TlumaczenieDokumentu::Filtr::doPrzegladu: return literal("; Filtr: do przeglądu");
    case TlumaczenieDokumentu::Filtr::zBledem: return literal("; Filtr: z błędem");
  }
  return "";
}

// Where the status line stands in the button frame, and the room it has.
constexpr double kStatusX = 340;
constexpr double kStatusRoom = 200;
// Its two lines: from the buttons' top edge (35 in the 45 high frame) down
// to 2.5 above the frame's bottom.
constexpr double kStatusBottom = 2.5;
constexpr double kStatusHeight = 32.5;
// The margins round the picker frame and the button frame.
constexpr double kMargin = 10;

}  // namespace

// The one place that composes the status line.
std::string TlumaczenieDokumentu::tekstStanu() const {
  // The three states that a status report counts: translated, with only a
  // default translation, and missing (neither).
  long long phrases = 0, missing = 0, default_only = 0;
  if (Przegladarka) {
    for (const Value& row : Przegladarka->aArray) {
      if (host::is_empty(cell(row, 0))) continue;
      ++phrases;
      if (!untranslated(row)) continue;
      ++(host::is_empty(domyslne(row)) ? missing : default_only);
    }
  }
  std::string text = host::counted(phrases, {"fraza", "frazy", "fraz"}) + ", " +
                     std::to_string(missing) + literal(" bez tłumaczenia, ") +
                     std::to_string(default_only) + literal(" tylko domyślne");
  if (const std::string candidate = tekstKandydata(); !candidate.empty()) {
    text += candidate;
  } else if (Przegladarka && untranslated(Przegladarka->wiersz)) {
    if (const Suggestion* suggestion = podpowiedz(cell(Przegladarka->wiersz, 0))) {
      text += literal("; Podpowiedź: ") + suggestion->translation + " (" +
              host::AJoin(suggestion->documents, ", ") + ")";
    }
  } else if (Przegladarka && !host::is_empty(cell(Przegladarka->wiersz, 0))) {
    const std::string phrase = cell(Przegladarka->wiersz, 0);
    if (DoPrzegladu.contains(phrase)) text += literal("; Do przeglądu");
    text += bledy(phrase, cell(Przegladarka->wiersz, 1));
  }
  return text + nazwaFiltra(filtr);
}

// The faults of a row's translation (engine/checks.hpp), each named after
// "; ", as the status line shows them: "; Brak ':' na końcu".
std::string TlumaczenieDokumentu::bledy(std::string_view phrase,
                                        std::string_view translation) const {
  std::string text;
  const checks::CheckSettings settings = engine::check_settings(jezyk());
  for (const checks::Fault& fault : engine::check_translation(phrase, translation, settings)) {
    text += "; " + fault.name;
  }
  return text;
}

const Suggestion* TlumaczenieDokumentu::podpowiedz(const std::string& phrase) const {
  const auto it = Podpowiedzi.find(phrase);
  return it == Podpowiedzi.end() || it->second.empty() ? nullptr : &it->second.front();
}

void TlumaczenieDokumentu::pokazStan() {
  if (Stan) Stan->setCaption(tekstStanu());
}

// Makes the next row (wrapping round) that wanted holds current; a beep and
// false when none does.
template <typename Wanted>
bool next_row(ui::Przegladarka* browser, Wanted wanted) {
  if (!browser) return false;
  const host::Array& rows = browser->aArray;
  const std::size_t current = browser->current_row();
  for (std::size_t step = 1; step <= rows.size(); ++step) {
    const std::size_t index = (current + step - 1) % rows.size() + 1;
    if (!wanted(rows[index - 1])) continue;
    browser->setCurrentRow(index);
    return true;
  }
  ui::beep();
  return false;
}

bool TlumaczenieDokumentu::nastepnyBezTlumaczenia() { return next_row(Przegladarka, untranslated); }

bool TlumaczenieDokumentu::pokazuje(const Value& row, const checks::CheckSettings& settings) const {
  switch (filtr) {
    case Filtr::wszystkie: return true;
    case Filtr::bezTlumaczenia: return untranslated(row);
    case Filtr::doPrzegladu: return !untranslated(row) && DoPrzegladu.contains(cell(row, 0));
    case Filtr::zBledem:
      return !engine::check_translation(cell(row, 0), cell(row, 1), settings).empty();
  }
  return true;
}

void TlumaczenieDokumentu::nastepnyFiltr() {
  filtr = static_cast<Filtr>((static_cast<int>(filtr) + 1) % 4);
  aktualizujPrzegladarke();
  if (Przegladarka) Przegladarka->setCurrentRow(1);
}

void TlumaczenieDokumentu::nastepnyDoPrzegladu() {
  next_row(Przegladarka, [&](const Value& row) {
    return !untranslated(row) && DoPrzegladu.contains(cell(row, 0));
  });
}

void TlumaczenieDokumentu::potwierdz() {
  if (!Przegladarka) return;
  const std::string phrase = cell(Przegladarka->wiersz, 0);
  if (untranslated(Przegladarka->wiersz) || !DoPrzegladu.contains(phrase)) return ui::beep();
  const TranslationChange confirmed{slownik(), phrase, cell(Przegladarka->wiersz, 1)};
  engine::confirm_review(jezyk(), {&confirmed, 1});
  DoPrzegladu.erase(phrase);
  pokazStan();
}

std::size_t TlumaczenieDokumentu::znajdz(std::string_view text, std::size_t from) const {
  if (!Przegladarka || host::is_empty(text)) return 0;
  const host::Array& rows = Przegladarka->aArray;
  const std::string folded = host::fold_for_search(text);
  for (std::size_t step = 0; step < rows.size(); ++step) {
    const std::size_t index = (from + step + rows.size() - 1) % rows.size() + 1;
    if (holds(rows[index - 1], folded)) return index;
  }
  return 0;
}

std::size_t TlumaczenieDokumentu::trafienia(std::string_view text) const {
  if (!Przegladarka || host::is_empty(text)) return 0;
  const std::string folded = host::fold_for_search(text);
  std::size_t count = 0;
  for (const Value& row : Przegladarka->aArray) count += holds(row, folded) ? 1 : 0;
  return count;
}

void TlumaczenieDokumentu::szukajDalej() {
  if (host::is_empty(Szukany)) return szukaj();
  const std::size_t next = znajdz(Szukany, Przegladarka ? Przegladarka->current_row() + 1 : 1);
  if (next == 0) return ui::beep();
  Przegladarka->setCurrentRow(next);
}

void TlumaczenieDokumentu::szukaj() {
  if (!Przegladarka) return;
  ui::OknoModalne* window =
      ui::class_of<ui::OknoModalne>().new_(Size{300, 105}, literal("Szukaj"));
  window->create();
  ui::DrawingArea* area = window->drawingArea;
  ui::class_of<ui::Napis>().new_(area, Point{10, 75}, "Tekst");
  ui::PoleTekstowe* field =
      ui::class_of<ui::PoleTekstowe>().new_(area, Point{80, 75}, Size{200, 20}, Value(200))->create();
  field->setData(Szukany);
  ui::Napis* count = ui::class_of<ui::Napis>().new_(area, Point{80, 45}, "");

  const ui::Ref<TlumaczenieDokumentu> editor(this);
  const ui::Ref<ui::PoleTekstowe> typed(field);
  const ui::Ref<ui::Napis> shown(count);
  // Looks for the text from row `step` past the current row (0: the
  // current row itself, as the person types).
  const auto find = [editor, typed, shown](std::size_t step) {
    if (!editor || !typed) return;
    editor->Szukany = typed->editBuffer();
    const std::size_t row = editor->znajdz(editor->Szukany, editor->Przegladarka->current_row() + step);
    if (row) editor->Przegladarka->setCurrentRow(row);
    if (!row && step > 0) ui::beep();
    const std::size_t n = editor->trafienia(editor->Szukany);
    if (shown) shown->setCaption(host::is_empty(editor->Szukany) ? "" : "Trafienia: " + std::to_string(n));
  };
  field->edited = [find] { find(0); };

  ui::PrzyciskZIkona* next =
      ui::class_of<ui::PrzyciskZIkona>().new_(area, Point{40, 10}, Size{100, 25}, "Dalej", 0);
  next->activate = [find] { find(1); };
  next->ustawSkrotKlawiszowy(ui::key::F(3));
  ui::PrzyciskZIkona* close =
      ui::class_of<ui::PrzyciskZIkona>().new_(area, Point{150, 10}, Size{100, 25}, "Zamknij", 24);
  close->activate = [w = ui::Ref<ui::OknoModalne>(window)] {
    if (w) w->destroy();
  };
  window->defaultButton = next;
  window->cancelButton = close;
  window->show();
  field->setFocus();
}

bool TlumaczenieDokumentu::keyPressed(int key_code) {
  switch (key_code) {
    case ui::key::kCtrl | ui::key::kDown:
    case ui::key::F(6):
      nastepnyBezTlumaczenia();
      return true;
    case ui::key::kCtrl | ui::key::character('F'):
      szukaj();
      return true;
    case ui::key::F(3):
      szukajDalej();
      return true;
    case ui::key::kCtrl | ui::key::kShift | ui::key::kDown:
      nastepnyDoPrzegladu();
      return true;
    case ui::key::kCtrl | ui::key::kEnter:
      potwierdz();
      return true;
    case ui::key::kCtrl | ui::key::kShift | ui::key::character('F'):
      nastepnyFiltr();
      return true;
    case ui::key::kCtrl | ui::key::character('Z'):
      cofnij();
      return true;
    case ui::key::kCtrl | ui::key::character('Y'):
      ponow();
      return true;
    case ui::key::kShift | ui::key::F(4):
      pelnyTekst();
      return true;
    default:
      return false;
  }
}

// The status line takes the room right of the buttons to the frame's end,
// from the buttons' top edge down, and wraps onto a second line there, so
// that a long suggestion shows whole.
void TlumaczenieDokumentu::polozStan() {
  if (!Stan || !Ramka) return;
  const double room = std::max(kStatusRoom, Ramka->currentSize().width - kStatusX - kMargin / 2);
  Stan->setPos(Point{kStatusX, kStatusBottom});
  Stan->setSize(Size{room, kStatusHeight});
}

Size TlumaczenieDokumentu::minimumSize() const {
  const double pickers = (Zbiornik ? Zbiornik->currentSize().width : 0) + 2 * kMargin;
  const double buttons = kMargin + kStatusX + kStatusRoom + kMargin;
  return {std::max(pickers, buttons) + 10, Plan::minimumSize().height};
}

}  // namespace tlumacz::editor
