// TxtSelectLanguage and its exported form: the dialog, its two buttons and
// their layout.
#include "pickers/txt_select_language.hpp"

#include <memory>
#include <string>
#include <vector>

#include "engine/txt_engine.hpp"
#include "host/charset.hpp"
#include "host/environment.hpp"
#include "host/ui/backend_choice.hpp"
#include "host/ui/screen.hpp"
#include "host/value.hpp"
#include "tlumacz/tlumacz.hpp"

namespace tlumacz::pickers {
namespace {

constexpr double kRow = 50;  // the height of the dialog's one row
constexpr int kF5 = ui::key::F(5);
constexpr ui::Size kButtonSize{100, 25};
constexpr double kButtonPitch = 110;

// What the dialog's callbacks share for one call.
struct Dialog {
  bool result = false;
  std::vector<ui::PoleZwijane*> fields{nullptr};
  ui::Ref<ui::OknoModalne> window;
};

ui::PrzyciskZIkona* add_button(ui::Window& window, std::string_view caption, int picture) {
  return ui::class_of<ui::PrzyciskZIkona>().new_(*window.drawingArea, std::nullopt, std::nullopt,
                                                 host::literal(caption), picture);
}

// Places the buttons side by side at y = 10, 100 wide at a pitch of 110,
// the row centred on (W - 30) / 2 for the drawing area's width W.
void lay_out(ui::Window& window, const std::vector<ui::PrzyciskZIkona*>& buttons) {
  const double n = static_cast<double>(buttons.size());
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    buttons[i]->SetSize(kButtonSize, false);
    const double width = window.drawingAreaCurrentSize().width;
    buttons[i]->SetPos({(width - 30) / 2 - (n * kButtonPitch - 10) / 2 +
                            static_cast<double>(i) * kButtonPitch,
                        10});
  }
}

}  // namespace

bool TxtSelectLanguage() {
  // Called again while a dialog waits (from a timer of the host, say), it
  // is refused as "Anuluj" is: a second dialog would be stacked on the first.
  if (ui::Screen::instance().call_waiting()) return false;
  auto dialog = std::make_shared<Dialog>();
  const std::vector<std::string> languages = engine::TXTENGINE().getLanguages();

  ui::OknoModalne* window =
      ui::class_of<ui::OknoModalne>().new_(ui::Size{540, kRow + 30}, host::literal("Drukowanie"));
  window->create();
  dialog->window = window;
  ui::class_of<ui::Napis>().new_(*window->drawingArea, ui::Point{10, kRow},
                                 host::literal("Język wydruku"));
  ui::PoleZwijane* field = ui::class_of<ui::PoleZwijane>()
                               .new_(*window->drawingArea, ui::Point{250, kRow - 120},
                                     ui::Size{250, 140})
                               ->create();
  dialog->fields[0] = field;

  // "polski" always comes first, also when the store has a file of that name.
  field->addItem("polski");
  for (const std::string& language : languages) field->addItem(language);
  const Value last = host::public_variable("DrukarkaJezykWydruku");
  field->ustawZawartosc(!host::is_empty(last) && last.is_text() ? last.text()
                                                                : std::string("polski"));
  ui::class_of<ui::PrzyciskInfo>().new_(
      field, host::literal("Język możesz wprowadzić w Administracja\\Tłumaczenie"));

  std::vector<ui::PrzyciskZIkona*> buttons;
  ui::PrzyciskZIkona* print = add_button(*window, "Drukuj", 4);
  print->activate = [dialog] {
    dialog->result = true;
    host::set_public_variable("DrukarkaJezykWydruku",
                              Value(dialog->fields[0]->pobierzZawartosc()));
    if (dialog->window) dialog->window->destroy();
  };
  print->helpLink = Value(host::literal("Naciśnij jeśli chcesz wydrukować dokument"));
  print->ustawSkrotKlawiszowy(kF5);
  buttons.push_back(print);

  ui::PrzyciskZIkona* cancel = add_button(*window, "Anuluj", 24);
  cancel->activate = [dialog] {
    if (dialog->window) dialog->window->destroy();
  };
  cancel->helpLink = Value(host::literal("Naciśnij jeśli chcesz anulować drukowanie"));
  buttons.push_back(cancel);

  // Enter from the list is "Drukuj", Escape "Anuluj", as in every dialog.
  window->defaultButton = print;
  window->cancelButton = cancel;
  lay_out(*window, buttons);
  window->show();
  buttons.front()->setFocus();
  ui::EventLoop(*window);
  return dialog->result;
}

}  // namespace tlumacz::pickers

namespace tlumacz {

// The host's entry point: where the host chose no window backend, the
// dialog shows on screen when there is a display.
Value TXTSELECTLANGUAGE() {
  ui::select_backend(ui::BackendRequest::kAutomatic);
  return pickers::TxtSelectLanguage();
}

}  // namespace tlumacz
