// The window "Pełny tekst" (Shift+F4): the current row's phrase, translation
// and default translation whole, each in a read-only text of several lines,
// for texts longer than their cells. It follows the current row: Up and
// Down in it move the row, and a row made current otherwise shows there too.
#include <array>
#include <string>

#include "editor/tlumaczenie_dokumentu.hpp"
#include "host/charset.hpp"
#include "host/ui/screen.hpp"

namespace tlumacz::editor {
namespace {

using host::literal;
using ui::Point;
using ui::Size;

// The window: three texts, each under its heading, over "Zamknij".
constexpr Size kWindow{500, 360};
constexpr double kTextWidth = 470;
constexpr double kTextHeight = 70;
constexpr double kPitch = 100;   // from one text's bottom to the next one's
constexpr double kFirst = 45;    // the lowest text's bottom, over the button
constexpr double kHeading = 3;   // a heading's bottom over its text

}  // namespace

void TlumaczenieDokumentu::pelnyTekst() {
  if (!Przegladarka) return;
  ui::OknoModalne* window = ui::class_of<ui::OknoModalne>().new_(kWindow, literal("Pełny tekst"));
  window->create();
  ui::DrawingArea* area = window->drawingArea;
  const std::array<std::string, 3> headings{"Fraza", literal("Tłumaczenie"),
                                            literal("Domyślne tłumaczenie")};
  for (std::size_t n = 0; n < headings.size(); ++n) {
    const double bottom = kFirst + kPitch * static_cast<double>(headings.size() - 1 - n);
    ui::class_of<ui::Napis>().new_(area, Point{10, bottom + kTextHeight + kHeading}, headings[n]);
    PelnyTekst[n] = ui::class_of<ui::PoleWielowierszowe>().new_(area, Point{10, bottom},
                                                                 Size{kTextWidth, kTextHeight});
  }
  ui::PrzyciskZIkona* close =
      ui::class_of<ui::PrzyciskZIkona>().new_(area, Point{195, 10}, Size{100, 25}, "Zamknij", 24);
  close->activate = [w = ui::Ref<ui::OknoModalne>(window)] {
    if (w) w->destroy();
  };
  // Up and Down move the editor's current row, whose texts the window then shows.
  window->keys = [editor = ui::Ref<TlumaczenieDokumentu>(this)](int key_code) {
    if (!editor || (key_code != ui::key::kUp && key_code != ui::key::kDown)) return false;
    ui::Przegladarka* rows = editor->Przegladarka;
    const std::size_t current = rows->current_row();
    if (key_code == ui::key::kUp && current > 1) rows->setCurrentRow(current - 1);
    if (key_code == ui::key::kDown && current < rows->aArray.size()) rows->setCurrentRow(current + 1);
    return true;
  };
  window->defaultButton = close;
  window->cancelButton = close;
  pokazPelnyTekst();
  window->show();
  close->setFocus();
}

void TlumaczenieDokumentu::pokazPelnyTekst() {
  for (std::size_t n = 0; n < PelnyTekst.size(); ++n) {
    if (PelnyTekst[n]) PelnyTekst[n]->setText(Przegladarka ? Przegladarka->element(n + 1) : "");
  }
}

}  // namespace tlumacz::editor
