// Two small built-in window commands for trying out the script protocol:
// "sample-window", a modeless window with one control of most kinds, and
// "sample-dialog", a blocking dialog that returns the entry chosen.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/message_language.hpp"
#include "cli/terminal.hpp"
#include "cli/ui/commands.hpp"
#include "host/charset.hpp"
#include "host/messages.hpp"
#include "host/ui/screen.hpp"

namespace tlumacz::cli {
namespace {

using host::literal;
using namespace tlumacz::ui;

// Shows the blocking dialog "Wybór" with the entries (host texts) and waits
// for it; the entry chosen with OK, or nothing.
std::optional<std::string> choose(const std::vector<std::string>& entries) {
  // The result is held outside the dialog. The OK callback and this function share it, so it can
  // still be read after the dialog has been destroyed.
  struct State {
    // Only the OK callback sets this, so a cancelled dialog leaves it without a value and choose()
    // returns nothing.
    std::optional<std::string> chosen;
  };
  auto state = std::make_shared<State>();
  OknoModalne* dialog = class_of<OknoModalne>().new_(Size{300, 100}, literal("Wybór"))->create();
  PoleZwijane* list =
      class_of<PoleZwijane>().new_(*dialog->drawingArea, Point{10, 50}, Size{150, 20})->create();
  for (const std::string& entry : entries) list->addItem(entry);
  // The first entry is preselected, so Enter pressed at once returns entries.front(). The check is
  // needed because front() on an empty vector is undefined.
  if (!entries.empty()) list->ustawZawartosc(entries.front());
  const Ref<OknoModalne> self(dialog);
  PrzyciskZIkona* ok = class_of<PrzyciskZIkona>().new_(*dialog->drawingArea, Point{40, 10},
                                                       Size{100, 25}, "OK", 1);
  // The entry has to be read before destroy(), since list is a plain pointer to a control of the
  // very dialog being destroyed.
  ok->activate = [self, list, state] {
    if (!self) return;
    state->chosen = list->pobierzZawartosc();
    self->destroy();
  };
  ok->ustawSkrotKlawiszowy(key::kEnter);
  PrzyciskZIkona* cancel = class_of<PrzyciskZIkona>().new_(*dialog->drawingArea, Point{150, 10},
                                                           Size{100, 25}, "Anuluj", 2);
  cancel->activate = [self] {
    if (self) self->destroy();
  };
  cancel->ustawSkrotKlawiszowy(key::kEscape);
  dialog->show();
  ok->setFocus();
  // The callbacks run inside this loop, so state->chosen has its final value only once the loop
  // has returned.
  EventLoop(*dialog);
  return state->chosen;
}

// The arguments are ignored. The callbacks below record what happens in the shared state, and the
// result is built from that state alone once the event loop has ended, when the controls may be
// gone.
UiOutcome run_sample_window(const std::vector<std::string>&) {
  struct State {
    PoleTekstowe* text = nullptr;
    PoleZwijane* choice = nullptr;
    // One entry for each use of "Pytaj", in order; it stays an empty array when the question was
    // never asked.
    nlohmann::ordered_json answers = nlohmann::ordered_json::array();
    std::string picked;
    // Read from the fields as the window closes.
    std::string final_text, final_choice;
  };
  auto state = std::make_shared<State>();

  Plan* window = class_of<Plan>().new_(Value(host::Nothing{}), Size{500, 300}, literal("Próbka"));
  DrawingArea& area = *window->drawingArea;
  class_of<Napis>().new_(area, Point{10, 240}, "Tekst");
  state->text = class_of<PoleTekstowe>().new_(area, Point{100, 240}, Size{150, 20}, 20)->create(1)->wymagane();
  class_of<Napis>().new_(area, Point{10, 210}, literal("Wybór"));
  state->choice = class_of<PoleZwijane>().new_(area, Point{100, 210}, Size{150, 20})->create();
  state->choice->addItem("jeden");
  state->choice->addItem("dwa");
  state->choice->ustawZawartosc("jeden");

  Przegladarka* rows = class_of<Przegladarka>().new_(area, Point{10, 65});
  window->Przegladarka = rows;
  // Two rows of two elements each. The column callbacks take no row argument and ask the browser
  // for element 1 or 2 of a row, so the second row shows "b" and "2.5".
  rows->aArray = {host::Array{"a", "1"}, host::Array{"b", "2.5"}};
  rows->addColumn([rows] { return rows->element(1); }, 20, "Litera", {}, {}, 1, "C");
  rows->addColumn([rows] { return rows->element(2); }, 20, literal("Cyfra\rdziesiętna"), {}, {}, 2, "C");
  rows->create();
  // Each selection overwrites the one before, so "picked" reports the first element of the row
  // selected last, or an empty text if none was.
  rows->itemSelected = [rows, state] { state->picked = rows->element(1); };

  window->Ramka = class_of<RamkaPrzyciskow>().new_(area);
  const Ref<Plan> self(window);
  window->Ramka->dodaj("Pytaj", 1, {}, [state] {
    state->answers.push_back(host::Pytanie(literal("Czy na pewno?")));
  })->skrotKlawiszowy(key::F(2));
  window->Ramka->dodaj("Okno", 2, {}, [] {
    // A modal dialog that nobody waits for.
    OknoModalne* dialog = class_of<OknoModalne>().new_(Size{200, 100}, "Dialog")->create();
    PrzyciskZIkona* ok =
        class_of<PrzyciskZIkona>().new_(*dialog->drawingArea, Point{50, 10}, Size{100, 25}, "OK", 3);
    const Ref<OknoModalne> modal(dialog);
    ok->activate = [modal] {
      if (modal) modal->destroy();
    };
    ok->ustawSkrotKlawiszowy(key::kEnter);
    // Unlike choose(), no EventLoop follows: the callback returns with the dialog still open, and
    // the loop already running for the window goes on serving it.
    dialog->show();
  })->skrotKlawiszowy(key::F(3));
  window->Ramka->dodaj("Wybierz", 4, {}, [state] {
    // A blocking dialog inside an event of this window: a nested loop.
    if (const std::optional<std::string> chosen = choose({"jeden", "dwa"})) {
      // Reached only after OK. A cancelled dialog leaves the text field as it was.
      state->text->ustawDana(*chosen);
    }
  })->skrotKlawiszowy(key::F(4));
  // Shared by the "Zamknij" button and window->close, so both ways of closing save the same data.
  // The fields are read before destroy() because their pointers belong to the window, and the
  // check on self makes a call after the window is gone do nothing.
  const Callback finish = [self, state] {
    if (!self) return;
    state->final_text = state->text->pobierzDana();
    state->final_choice = state->choice->pobierzZawartosc();
    self->destroy();
  };
  window->Ramka->dodaj("Zamknij", 3, {}, finish);
  window->Ramka->rozmiesc();
  window->close = finish;
  window->resize();
  window->show();

  // If this loop ends without finish having run, "text" and "choice" are reported as empty texts,
  // while "picked" and "answers" still hold what was recorded so far.
  EventLoopAll();
  nlohmann::ordered_json result;
  result["text"] = to_terminal(state->final_text);
  result["choice"] = to_terminal(state->final_choice);
  result["picked"] = to_terminal(state->picked);
  result["answers"] = state->answers;
  return {kSuccess, result};
}

// Each argument is converted to a host text before the dialog opens. With no arguments the entries
// are "tak" and "nie", so OK pressed at once gives {"chosen": "tak"}.
UiOutcome run_sample_dialog(const std::vector<std::string>& args) {
  std::vector<std::string> entries;
  for (const std::string& arg : args) entries.push_back(to_host(arg, "ENTRY"));
  if (entries.empty()) entries = {"tak", "nie"};
  const std::optional<std::string> chosen = choose(entries);
  // Cancelling is told apart from a choice by the failure status and a null result.
  if (!chosen) return {kFailure, nullptr};
  return {kSuccess, {{"chosen", to_terminal(*chosen)}}};
}

}  // namespace

UiCommand sample_window_command() {
  return {"sample-window", tr("a modeless sample window with one control of most kinds"),
          run_sample_window};
}

UiCommand sample_dialog_command() {
  return {"sample-dialog", tr("a blocking sample dialog: the entry chosen with OK (ENTRY...)"),
          run_sample_dialog};
}

}  // namespace tlumacz::cli
