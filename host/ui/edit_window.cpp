// The edit window over one record of a table: its fields come from the
// derived window, its buttons and its flow from here.
#include "host/records.hpp"
#include "host/messages.hpp"
#include "host/ui/input.hpp"
#include "host/ui/screen.hpp"

namespace tlumacz::ui {
namespace {

// Takes one record through editing, from opening the window to saving. init has the derived window
// make and fill its fields, then adds the buttons; OK leads to confirm, which checks, appends if
// needed, saves, closes and refreshes the browser, in that order.
constexpr Size kButtonSize{100, 25};

// Makes the table that the window edits current (a number or a name).
void select_table(const Value& table) {
  host::Tables& tables = host::Tables::process();
  if (table.is_number()) tables.select(static_cast<int>(table.number()));
  if (table.is_text()) tables.select(table.text());
}

bool is_new_record(const Value& record) { return host::is_empty(record); }

}  // namespace

void OknoEdycji::initClass() {}

OknoEdycji* OknoEdycji::init(std::string_view title, const Value& table, const Value& record,
                             ui::Przegladarka* browser) {
  WorkSpace = table;
  Rekord = record;
  browser_ = browser;
  open({Rozmiar.width + 10, Rozmiar.height + 10}, title);
  // The fields must exist before WypelnijPola fills them and before the focus loop below.
  TworzPola();
  set_drawing_area(Rozmiar);
  WypelnijPola();

  RamkaPrzyciskow* buttons = class_of<RamkaPrzyciskow>().new_(*drawingArea);
  buttons->setPos({0, 0});
  buttons->setSize({Rozmiar.width, 35});
  // The callbacks test this Ref, so a press after the window is gone does nothing.
  const Ref<OknoEdycji> self(this);
  PrzyciskZIkona* ok = buttons->dodaj("OK", 0, {}, [self] {
    if (self) self->confirm();
  });
  PrzyciskZIkona* cancel = buttons->dodaj("Anuluj", 0, {}, [self] {
    if (self) self->destroy();
  });
  // For a width of 400, OK spans 95 to 195 and Anuluj 205 to 305.
  const double middle = Rozmiar.width / 2;
  defaultButton = ok;
  cancelButton = cancel;
  ok->SetPos({middle - kButtonSize.width - 5, 5});
  cancel->SetPos({middle + 5, 5});

  for (Control* field : Pole) {
    if (field && field->focusable()) {
      field->setFocus();
      break;
    }
  }
  show();
  return this;
}

void OknoEdycji::NieprawidlowePole(std::string_view message, int field_number) {
  host::Niepowodzenie(message);
  // Checked after the message, during which the window may have gone. Field numbers start at 1.
  if (destroyed() || field_number < 1 || static_cast<std::size_t>(field_number) > Pole.size()) return;
  if (Control* field = Pole[static_cast<std::size_t>(field_number - 1)]) field->setFocus();
}

void OknoEdycji::confirm() {
  if (destroyed()) return;
  Screen::instance().dispatch([this] {
    // Typed text must be stored before the checks read it.
    commit_focused_field();
    if (!PolaWypelnione() || destroyed()) return;
    if (is_new_record(Rekord)) {
      select_table(WorkSpace);
      // A new record needs its row before ZapiszZmiany writes.
      host::RecAppend(true);
    }
    if (SaZmiany()) ZapiszZmiany();
    // Copied out because destroy() comes before the refresh.
    const Ref<ui::Przegladarka> browser = browser_;
    destroy();
    if (browser) browser->refreshAll();
  });
}

}  // namespace tlumacz::ui
