// The editor's commands: adding and changing a translation in the phrase
// dialog (where Ctrl+Space takes the suggestion, a translation with a fault
// is stored only after a warning and a second OK, and the add dialog without
// a phrase stays open and says so), deleting one after a
// question, and the two store operations behind them, which hand the change
// to the engine and reload the rows.
//
// The phrase dialog is made anew for each command and not waited for: the
// command returns while it is open, and its OK button stores the result. The
// dialog's two button callbacks are the only references to it; they hold the
// editor and the dialog through Refs, so a dialog that outlives its editor
// never reaches it.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "editor/tlumaczenie_dokumentu.hpp"
#include "engine/txt_engine.hpp"
#include "host/charset.hpp"
#include "host/messages.hpp"
#include "host/value.hpp"

namespace tlumacz::editor {

using host::literal;
using ui::Point;
using ui::Size;

// What differs between the change dialog and the add dialog.
struct TlumaczenieDokumentu::DialogShape {
  bool change;        // the phrase of the current row, read-only; else a new phrase
  double width;       // of the dialog
  double field_width;
  double length;      // the text fields' fourth argument
};

bool TlumaczenieDokumentu::wybrano() const {
  if (host::is_empty(jezyk())) {
    host::Niepowodzenie(literal("Proszę wybrać język"));
    return false;
  }
  if (host::is_empty(slownik())) {
    host::Niepowodzenie(literal("Proszę wybrać słownik"));
    return false;
  }
  return true;
}

bool TlumaczenieDokumentu::dodaj() {
  if (!wybrano()) return false;
  otworzOkno(DialogShape{.change = false, .width = 280, .field_width = 120, .length = 100});
  return true;
}

bool TlumaczenieDokumentu::zmienTlumaczenie() {
  if (!wybrano()) return false;
  otworzOkno(DialogShape{.change = true, .width = 380, .field_width = 220, .length = 200});
  return true;
}

void TlumaczenieDokumentu::otworzOkno(const DialogShape& shape) {
  ui::OknoModalne* oOkno =
      ui::class_of<ui::OknoModalne>().new_(Size{shape.width, 105}, literal("Tłumaczenie"));
  oOkno->create();
  ui::DrawingArea* area = oOkno->drawingArea;

  ui::class_of<ui::Napis>().new_(area, Point{10, 75}, literal("Język polski"));
  ui::PoleTekstowe* phrase = ui::class_of<ui::PoleTekstowe>()
                                 .new_(area, Point{150, 75}, Size{shape.field_width, 20},
                                       Value(shape.length))
                                 ->create(1452);
  if (shape.change) {
    phrase->disable();
    phrase->setData(Przegladarka->element(1));
  } else {
    phrase->wymagane();
  }

  ui::class_of<ui::Napis>().new_(area, Point{10, 45}, literal("Język ") + jezyk());
  ui::PoleTekstowe* translation = ui::class_of<ui::PoleTekstowe>()
                                      .new_(area, Point{150, 45}, Size{shape.field_width, 20},
                                            Value(shape.length))
                                      ->create(1453);
  translation->wymagane();

  // Stores what is typed and closes the dialog; false when it stays. In the
  // change dialog a translation with a fault is stored only when asked again
  // for the same text (a second OK), or without a question (Ctrl+Enter).
  const auto store = std::make_shared<std::function<bool(bool)>>(
      [editor = ui::Ref<TlumaczenieDokumentu>(this),
       fields = std::array{ui::Ref<ui::PoleTekstowe>(phrase), ui::Ref<ui::PoleTekstowe>(translation)},
       window = ui::Ref<ui::OknoModalne>(oOkno), warned = std::string(),
       change = shape.change](bool checked) mutable {
        const std::string typed_phrase = fields[0] ? fields[0]->getData() : std::string();
        const std::string typed_translation = fields[1] ? fields[1]->editBuffer() : std::string();
        if (checked && change && editor && !editor->przyjmij(typed_phrase, typed_translation, warned)) {
          return false;
        }
        // Without a phrase nothing could be stored: the dialog stays with
        // what was typed, and says why.
        if (!change && host::is_empty(typed_phrase)) {
          host::Niepowodzenie(literal("Proszę podać frazę"));
          if (fields[1]) fields[1]->setFocus();
          return false;
        }
        if (editor) {
          editor->oznaczPodobna(typed_phrase, typed_translation);
          editor->ustawTlumaczenie(typed_phrase, typed_translation);
        }
        if (window) window->destroy();
        return true;
      });

  if (shape.change) {
    translation->setData(Przegladarka->element(2));
    // Ctrl+Space: the suggestion for the phrase, to change or take with OK;
    // Ctrl+Enter: store even with a fault, then on to the next untranslated
    // phrase in its own dialog.
    oOkno->keys = [editor = ui::Ref<TlumaczenieDokumentu>(this),
                   field = ui::Ref<ui::PoleTekstowe>(translation),
                   window = ui::Ref<ui::OknoModalne>(oOkno), phrase = Przegladarka->element(1),
                   default_translation = domyslne(Przegladarka->wiersz), store,
                   taken = std::size_t{0}](int key_code) mutable {
      if (key_code == (ui::key::kCtrl | ui::key::kEnter)) {
        if ((*store)(false) && editor) editor->tlumaczNastepny();
        return true;
      }
      if (key_code != (ui::key::kCtrl | ui::key::kSpace)) return false;
      // Each press takes the next candidate, wrapping round.
      const std::vector<Kandydat> candidates =
          editor ? editor->kandydaci(phrase, default_translation) : std::vector<Kandydat>{};
      if (candidates.empty() || !field) {
        ui::beep();
        return true;
      }
      const std::size_t number = taken++ % candidates.size();
      field->setData(candidates[number].tlumaczenie);
      field->setFocus();
      field->selectAll();
      editor->pokazKandydata(candidates[number], number + 1, candidates.size(), window.get());
      return true;
    };
  }

  // The change dialog centres the two buttons (210 wide together) on its
  // drawing area; the add dialog's places are what that rule gives for 280.
  const auto ok_x = [&] {
    return shape.change ? (oOkno->drawingAreaCurrentSize().width - 210) / 2 : 35.0;
  };
  ui::PrzyciskZIkona* ok =
      ui::class_of<ui::PrzyciskZIkona>().new_(area, Point{ok_x(), 10}, Size{100, 25}, "OK", 9);
  ok->activate = [store] { (*store)(true); };
  ok->helpLink = 1454;

  ui::PrzyciskZIkona* cancel = ui::class_of<ui::PrzyciskZIkona>().new_(
      area, Point{shape.change ? ok_x() + 110 : 145.0, 10}, Size{100, 25}, "Anuluj", 24);
  // Closing the dialog without storing takes the candidate's name off the
  // status line.
  const auto cancel_dialog = [window = ui::Ref<ui::OknoModalne>(oOkno),
                              editor = ui::Ref<TlumaczenieDokumentu>(this)] {
    if (window) window->destroy();
    if (editor) editor->pokazStan();
  };
  cancel->activate = cancel_dialog;
  oOkno->close = cancel_dialog;
  cancel->helpLink = 1449;
  // Enter in either field is OK, Escape is Anuluj.
  oOkno->defaultButton = ok;
  oOkno->cancelButton = cancel;

  oOkno->show();
  translation->setFocus();
  // A filled field is selected whole, so that typing replaces it.
  translation->selectAll();
}

void TlumaczenieDokumentu::tlumaczNastepny() {
  if (nastepnyBezTlumaczenia()) zmienTlumaczenie();
}

bool TlumaczenieDokumentu::przyjmij(std::string_view phrase, std::string_view translation,
                                   std::string& warned) const {
  const std::string faults = bledy(phrase, translation);
  if (faults.empty() || translation == warned) return true;
  warned = std::string(translation);
  // The names come after "; " each.
  host::Niepowodzenie(literal("Tłumaczenie ma błąd: ") + faults.substr(2) +
                      literal(". Naciśnij OK jeszcze raz, aby je zapisać."));
  return false;
}

Value TlumaczenieDokumentu::usun() {
  if (!wybrano()) return false;
  const std::string question =
      literal("Czy jesteś pewien, że chcesz usunać wybrane tłumaczenie \"") +
      Przegladarka->element(1) + "\"?";
  if (host::Pytanie(question)) usunTlumaczenie(Przegladarka->element(1));
  return host::Nothing{};
}

void TlumaczenieDokumentu::ustawTlumaczenie(std::string_view phrase,
                                            std::string_view translation) {
  if (host::is_empty(phrase)) return;
  zmienWpis(phrase, std::string(translation));
}

void TlumaczenieDokumentu::usunTlumaczenie(std::string_view phrase) {
  if (host::is_empty(phrase)) return;
  zmienWpis(phrase, std::nullopt);
}

}  // namespace tlumacz::editor
