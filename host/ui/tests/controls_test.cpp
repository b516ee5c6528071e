// Fields, lists, the browser, the picker field and buttons, driven as a
// person drives them on the headless backend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/charset.hpp"
#include "host/records.hpp"
#include "host/ui/tests/ui_fixture.hpp"

namespace tlumacz::ui {
namespace {

using testing::UiTest;

// A shown modal dialog to put controls on.
class ControlsTest : public UiTest {
 protected:
  // The dialog is created but not yet shown, so that each test can put its controls on area_ first
  // and then call show().
  ControlsTest() {
    dialog_ = class_of<OknoModalne>().new_(Size{540, 300}, "Okno")->create();
    area_ = dialog_->drawingArea;
  }
  void show() { dialog_->show(); }

  OknoModalne* dialog_;
  DrawingArea* area_;
};

// Two values are followed here: editBuffer() is what stands in the field on screen, getData() is
// what the program sees. Setting from code changes both; typing changes only the first until the
// field is left.
TEST_F(ControlsTest, TextFieldKeepsTypingApartUntilItIsLeft) {
  PoleTekstowe* field = class_of<PoleTekstowe>().new_(*area_, Point{100, 40.5}, Size{150, 20}, 20);
  EXPECT_EQ(field->create(1441)->wymagane(), field);
  EXPECT_TRUE(field->required());
  EXPECT_EQ(field->position(), (Point{100, 40.5}));
  PrzyciskZIkona* ok = class_of<PrzyciskZIkona>().new_(*area_, Point{10, 5}, Size{100, 25}, "OK", 1);
  std::string seen_on_ok;
  // The value is read inside the action, so seen_on_ok tells whether the typed text was stored
  // before the action ran or only after it.
  ok->activate = [field, &seen_on_ok] { seen_on_ok = field->pobierzDana(); };
  show();

  field->ustawDana("stare");
  EXPECT_EQ(field->getData(), "stare");
  EXPECT_EQ(field->editBuffer(), "stare");
  // The driver gives "" when a step worked and a reason when it did not. Typing replaces the whole
  // text: the buffer becomes "nowe", not "starenowe".
  ASSERT_EQ(driver_.type(*field, "nowe"), "");
  EXPECT_EQ(field->editBuffer(), "nowe");
  EXPECT_EQ(field->getData(), "stare");
  EXPECT_TRUE(field->has_focus());
  // A button's action sees what was typed as the field's value.
  ASSERT_EQ(driver_.press(*ok), "");
  EXPECT_EQ(seen_on_ok, "nowe");
  EXPECT_EQ(field->getData(), "nowe");
}

TEST_F(ControlsTest, DisabledFieldShowsItsValueAndRefusesTyping) {
  PoleTekstowe* field = class_of<PoleTekstowe>().new_(*area_, Point{10, 40}, Size{150, 20}, 20);
  field->create();
  field->setData("fraza");
  field->disable();
  show();
  EXPECT_FALSE(field->enabled());
  // The refusal has to name its cause, so the reason is searched for a word and not merely tested
  // for being non-empty.
  EXPECT_NE(driver_.type(*field, "inna").find("disabled"), std::string::npos);
  EXPECT_EQ(field->editBuffer(), "fraza");
  EXPECT_EQ(field->getData(), "fraza");
  EXPECT_EQ(dialog_->focus(), nullptr);  // a disabled field never takes the focus
}

TEST_F(ControlsTest, DropDownListShowsATextThatIsNoEntry) {
  PoleZwijane* list = class_of<PoleZwijane>().new_(*area_, Point{250, -70}, Size{250, 140})->create();
  int picks = 0;
  list->itemSelected = [&picks] { ++picks; };
  for (const char* entry : {"polski", "angielski"}) list->addItem(entry);
  // Code may set a text that is not among the entries, and it is kept. The same text picked as a
  // person would is refused further down, and the list then keeps "polski".
  list->ustawZawartosc("niemiecki");
  EXPECT_EQ(list->pobierzZawartosc(), "niemiecki");
  list->ustawZawartosc("polski");
  EXPECT_EQ(picks, 0);  // set in code: no callback
  show();
  EXPECT_NE(driver_.pick(*list, "niemiecki"), "");
  EXPECT_EQ(list->pobierzZawartosc(), "polski");
  ASSERT_EQ(driver_.pick(*list, "angielski"), "");
  EXPECT_EQ(list->pobierzZawartosc(), "angielski");
  // Only the successful pick counts: neither the two values set in code nor the refused pick ran
  // the callback.
  EXPECT_EQ(picks, 1);
  EXPECT_EQ(list->position(), (Point{250, -70}));
}

// The column blocks take no row; they read through element(), which looks at the row held in
// wiersz. To give the cells of every row, cells() therefore has to move wiersz, and the test
// checks that it is back on the first row afterwards.
TEST_F(ControlsTest, BrowserShowsRowsKeepsTheCurrentRowInRangeAndPicks) {
  Przegladarka* browser = class_of<Przegladarka>().new_(*area_, Point{10, 65});
  browser->nWiersze = 2;
  browser->aArray = {host::Array{"a", "1"}, host::Array{"b", "2"}, host::Array{"c", "3"}};
  browser->addColumn([browser] { return browser->element(1); }, 30, "Fraza", {}, {}, 1, "C");
  browser->addColumn([browser] { return browser->element(2); }, 30.5, "Domyślne\rtłumaczenie", {},
                     {}, 2, "C");
  browser->create();
  std::vector<std::string> picked;
  // Reading element(1) in the callback shows that the picked row is already the current one when
  // itemSelected runs.
  browser->itemSelected = [browser, &picked] { picked.push_back(browser->element(1)); };
  show();

  EXPECT_EQ(browser->columns()[1].heading, "Domyślne\rtłumaczenie");
  EXPECT_EQ(browser->columns()[1].width, 30.5);
  EXPECT_EQ(browser->current_row(), 1u);
  EXPECT_EQ(browser->cells(), (std::vector<std::vector<std::string>>{{"a", "1"}, {"b", "2"}, {"c", "3"}}));
  EXPECT_EQ(browser->wiersz, Value(host::Array{"a", "1"}));  // cells() puts wiersz back

  ASSERT_EQ(driver_.row(*browser, 3), "");
  EXPECT_EQ(picked, std::vector<std::string>{"c"});
  // Rows count from 1, so with three rows both 0 and 4 are out of range. Neither adds to picked,
  // as the check after Enter confirms.
  EXPECT_EQ(driver_.row(*browser, 4), "no row 4");
  EXPECT_EQ(driver_.row(*browser, 0), "no row 0");

  // Enter on the focused browser picks the current row.
  ASSERT_EQ(driver_.key(key::kEnter), "");
  EXPECT_EQ(picked, (std::vector<std::string>{"c", "c"}));

  // The current row is 3 when the array shrinks to one row, so refreshAll() has to bring it back
  // to 1 and load the new row into wiersz. With no rows left the current row is 0, and element()
  // gives "" instead of reading a row that is gone.
  browser->aArray = {host::Array{"x", "9"}};
  browser->refreshAll();
  EXPECT_EQ(browser->current_row(), 1u);
  EXPECT_EQ(browser->wiersz, Value(host::Array{"x", "9"}));
  browser->aArray.clear();
  browser->refreshAll();
  EXPECT_EQ(browser->current_row(), 0u);
  EXPECT_EQ(browser->element(1), "");
}

TEST_F(ControlsTest, TypeAheadGathersCharactersWithinASecondSpacesIncluded) {
  Przegladarka* browser = class_of<Przegladarka>().new_(*area_, Point{10, 65});
  browser->aArray = {host::Array{"Faktura zaliczkowa"}, host::Array{"Nabywca"}, host::Array{"Nr faktury"},
                     host::Array{"Razem"}};
  browser->addColumn([browser] { return browser->element(1); }, 30, "Fraza", {}, {}, 1, "C");
  browser->create();
  show();
  double now = 100;
  // The test drives the time itself, so the pauses between keys are exact and nothing has to wait.
  Screen::instance().test_clock = [&now] { return now; };
  struct Step {
    const char* typed;
    double later;  // seconds after the step before
    std::size_t row;
    // When false, the driver must report a reason and row is the row that was current before.
    bool found = true;
  } steps[] = {
      {"Nr f", 0, 3},         // the space is part of what is gathered
      {"r", 0.5, 4},          // "Nr fr" begins no row: "r" on its own
      {"n", 2, 2},            // a pause starts afresh
      {"r", 0.9, 3},          // "nr", within the second
      {"z", 1.5, 3, false},   // no row: nothing moves
  };
  // The clock is moved before typing, so the steps happen at 100, 100.5, 102.5, 103.4 and 104.9.
  // Letter case does not matter: "n" finds "Nabywca", and "nr" finds "Nr faktury".
  for (const Step& step : steps) {
    now += step.later;
    const std::string why = driver_.type(*browser, step.typed);
    EXPECT_EQ(why.empty(), step.found) << step.typed << ": " << why;
    EXPECT_EQ(browser->current_row(), step.row) << step.typed;
  }
  // The clock refers to the local variable now, so it must not stay in the shared Screen after the
  // test returns. The loop uses EXPECT and not ASSERT so that a failed step does not skip this
  // line.
  Screen::instance().test_clock = nullptr;
}

TEST_F(ControlsTest, ShortcutPressesItsButtonAndInfoButtonShowsItsText) {
  RamkaPrzyciskow* row = class_of<RamkaPrzyciskow>().new_(*area_);
  std::vector<std::string> pressed;
  for (const char* caption : {"Dodaj", "Tłumacz", "Usuń"}) {
    // The caption is captured by value because the loop variable changes with each round; pressed
    // is captured by reference so that all three actions write to one list.
    row->dodaj(caption, 6, 1442, [&pressed, caption] { pressed.push_back(caption); });
  }
  row->buttons()[0]->skrotKlawiszowy(key::F(2));
  row->buttons()[2]->skrotKlawiszowy(key::F(8));
  row->rozmiesc();
  PoleZwijane* list = class_of<PoleZwijane>().new_(*area_, Point{250, 50}, Size{250, 20});
  PrzyciskInfo* info = class_of<PrzyciskInfo>().new_(*list, "Język możesz wprowadzić");
  show();

  for (std::size_t i = 0; i < 3; ++i) {
    // The buttons stand 110 apart, at x = 10, 120 and 230, all at y = 10.
    EXPECT_EQ(row->buttons()[i]->position(), (Point{10 + 110.0 * i, 10})) << i;
    EXPECT_EQ(row->buttons()[i]->parent(), row);
  }
  // This ties the bare number sent on the next line to F2; if the key codes changed, the test
  // would fail here first and show why.
  EXPECT_EQ(key::F(2), 65649);
  ASSERT_EQ(driver_.key(65649), "");
  ASSERT_EQ(driver_.key(key::F(8)), "");
  // No button has F4, so the key is reported as unused. "Tłumacz" has no shortcut either and is
  // missing from pressed.
  EXPECT_NE(driver_.key(key::F(4)), "");
  EXPECT_EQ(pressed, (std::vector<std::string>{"Dodaj", "Usuń"}));

  EXPECT_EQ(info->parent(), list);
  ASSERT_EQ(driver_.press(*info), "");
  // The info button has no action set by the test; its text arrives as one notice among the
  // messages the driver has gathered.
  const std::vector<ShownMessage> shown = driver_.take_messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, ShownMessage::Kind::kNotice);
  EXPECT_EQ(shown[0].text, "Język możesz wprowadzić");
}

// A label of a class of its own.
class Etykieta : public Napis {
 public:
  // Only the name is declared here. The search test expects class_name() to give it while kind()
  // still gives "Napis", the class it derives from.
  static constexpr std::string_view kClassName = "Etykieta";
};

TEST_F(ControlsTest, FindSearchesByKindClassAndCaptionInCreationOrder) {
  class_of<Napis>().new_(*area_, Point{10, 40}, "Język");
  class_of<Etykieta>().new_(*area_, Point{10, 10}, "Słownik");
  show();
  // A search by name goes by the object's own class, and a search by type also finds derived
  // classes, which is how the Etykieta turns up below as a Napis.
  Control* own = driver_.find("Etykieta");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->class_name(), "Etykieta");
  EXPECT_EQ(own->kind(), "Napis");
  EXPECT_EQ(driver_.find<Napis>("Słownik")->position(), (Point{10, 10}));
  // An empty caption matches any label and the number counts matches from 1. The Etykieta was
  // created second, so it is number 2, and number 3 gives null.
  EXPECT_EQ(driver_.find<Napis>({}, 2)->caption(), "Słownik");
  EXPECT_EQ(driver_.find<Napis>({}, 3), nullptr);
  EXPECT_EQ(driver_.find("PoleTekstowe"), nullptr);
}

// A picker over a table whose filler counts its runs and lists what the
// "store" holds at that moment.
class PickerTest : public ControlsTest {
 protected:
  PickerTest() {
    // The filler reads store_ each time it runs, so a test changes what the picker will list by
    // changing store_. Comparing fills_ before and after a step shows whether the table was really
    // read again.
    host::Tables::process().set_filler("JEZYK", [this](host::Table& table) {
      ++fills_;
      // The old records must go first, or a second run would add the same names again after them.
      table.records.clear();
      table.current = 0;
      for (const std::string& name : store_) {
        // Neither this call nor set_field() names a table: both work on the current one, so JEZYK
        // has to be current while the filler runs. The name stands for the table and for its only
        // field.
        host::RecAppend(true);
        host::Tables::process().set_field("JEZYK", name);
      }
    });
    picker_ = class_of<PolePrzegladarki>().new_(*area_, Point{110, 40}, Size{250, 20});
    picker_->Plik = "JEZYK";
    // The lists have one entry each, for the one column. The text in Opis comes back as the
    // column's heading and as the title of the list window.
    picker_->Pola = {"JEZYK"};
    picker_->Opis = {"Język"};
    picker_->Dlugosc = {20};
    picker_->Rekord = {""};
    picker_->PozycjaPowrotu = 1;
    picker_->create(1447);
    // The callback stores the field's value, so selected_ also shows that the value was already
    // changed when the callback ran.
    picker_->itemSelected = [this] { selected_.push_back(picker_->pobierzDana()); };
  }

  std::vector<std::string> store_{"angielski", "polski"};
  int fills_ = 0;
  std::vector<std::string> selected_;
  PolePrzegladarki* picker_;
};

using Rows = std::vector<std::vector<std::string>>;

// The captions of the buttons of a window, in creation order.
std::vector<std::string> captions(const Window& window) {
  std::vector<std::string> found;
  for (const auto& control : window.controls()) {
    if (control->kind() == "PrzyciskZIkona") found.push_back(control->caption());
  }
  return found;
}

TEST_F(PickerTest, ListIsFilledAfreshFromAChangingTable) {
  host::Tables::process().define("INNA", {"X"});
  // Another table is made current on purpose; otherwise the later check that the picker makes
  // JEZYK current would prove nothing.
  host::Tables::process().select("INNA");
  picker_->ustawPierwszy();
  EXPECT_EQ(picker_->pobierzDana(), "angielski");
  EXPECT_EQ(fills_, 1);
  EXPECT_TRUE(selected_.empty());  // set in code: no callback
  show();

  // The store changes after the first fill. The new entry can only appear if open_list() fills the
  // table again, which takes fills_ from 1 to 2.
  store_ = {"angielski", "niemiecki", "polski"};
  EXPECT_EQ(picker_->open_list(), store_);
  EXPECT_EQ(fills_, 2);
  EXPECT_EQ(host::Tables::process().current()->name, "JEZYK");  // made current
  // The list is a modal window on top, titled with the heading, opened on
  // the field's value, its browser focused.
  OknoModalne* list = picker_->list_window();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(driver_.top(), list);
  EXPECT_EQ(list->title(), "Język");
  EXPECT_EQ(list->size(), (Size{410, 320}));
  EXPECT_EQ(list->openUnder.get(), picker_);  // on screen, under the field
  ASSERT_NE(picker_->Przegladarka, nullptr);
  EXPECT_EQ(&picker_->Przegladarka->window(), list);
  EXPECT_EQ(picker_->Przegladarka->cells(), (Rows{{"angielski"}, {"niemiecki"}, {"polski"}}));
  EXPECT_EQ(picker_->Przegladarka->columns()[0].heading, "Język");
  EXPECT_EQ(picker_->Przegladarka->current_row(), 1u);
  EXPECT_EQ(list->focus(), picker_->Przegladarka);
  EXPECT_EQ(captions(*list), (std::vector<std::string>{"Wybierz", "Anuluj"}));
  // Escape closes it and leaves the value.
  ASSERT_EQ(driver_.key(key::kEscape), "");
  EXPECT_EQ(picker_->list_window(), nullptr);
  EXPECT_EQ(picker_->Przegladarka, nullptr);
  EXPECT_EQ(picker_->pobierzDana(), "angielski");

  store_ = {"angielski", "francuski"};
  // A failed pick must also close the list it opened for the search, and leave the field's value
  // alone.
  EXPECT_NE(driver_.pick(*picker_, "niemiecki"), "");  // gone from the store
  EXPECT_EQ(picker_->list_window(), nullptr);
  ASSERT_EQ(driver_.pick(*picker_, "francuski"), "");
  EXPECT_EQ(picker_->pobierzDana(), "francuski");
  EXPECT_EQ(selected_, std::vector<std::string>{"francuski"});
  // A pick moves the table too: its current record is now the one picked.
  EXPECT_EQ(host::Tables::process().field("JEZYK"), "francuski");
  EXPECT_EQ(picker_->list_window(), nullptr);

  picker_->ustawDana("polski");
  EXPECT_EQ(selected_.size(), 1u);
  // With nothing to take, ustawPierwszy() empties the field; it does not keep "polski".
  store_.clear();
  picker_->ustawPierwszy();
  EXPECT_EQ(picker_->pobierzDana(), "");
}

TEST_F(PickerTest, ListWindowPicksTheRowAPersonMovesTo) {
  store_ = {"angielski", "niemiecki", "polski"};
  picker_->ustawDana("niemiecki");
  show();
  // Enter in the field opens the list on its value; Down moves from the
  // buttons too; Enter picks.
  picker_->setFocus();
  ASSERT_EQ(driver_.key(key::kEnter), "");
  OknoModalne* list = picker_->list_window();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(picker_->Przegladarka->current_row(), 2u);
  // Tab takes the focus off the browser, and Down still moves its row from 2 to 3. Moving alone
  // does not change the field's value; pressing "Wybierz" does.
  ASSERT_EQ(driver_.key(key::kTab), "");
  ASSERT_EQ(driver_.key(key::kDown), "");
  EXPECT_EQ(picker_->Przegladarka->current_row(), 3u);
  EXPECT_EQ(picker_->pobierzDana(), "niemiecki");
  // The search is limited to the list window, so that a button of the dialog below cannot be
  // pressed by mistake.
  ASSERT_EQ(driver_.press(*driver_.find<PrzyciskZIkona>("Wybierz", 1, list)), "");
  EXPECT_EQ(picker_->pobierzDana(), "polski");
  EXPECT_EQ(selected_, std::vector<std::string>{"polski"});
  EXPECT_EQ(host::Tables::process().field("JEZYK"), "polski");
  EXPECT_EQ(picker_->list_window(), nullptr);
  EXPECT_EQ(driver_.top(), dialog_);
  // A click on the field opens it again; the close box leaves the value.
  ASSERT_EQ(driver_.press(*picker_), "");
  ASSERT_NE(picker_->list_window(), nullptr);
  ASSERT_EQ(driver_.close(*picker_->list_window()), "");
  EXPECT_EQ(picker_->list_window(), nullptr);
  EXPECT_EQ(picker_->pobierzDana(), "polski");
}

TEST_F(PickerTest, CommandsRunOnlyWhenSetWithTheirTableAndRecordCurrent) {
  show();
  // Both commands are refused as long as bNowy and bUsun are not set.
  EXPECT_NE(driver_.command(*picker_, "new"), "");
  EXPECT_NE(driver_.command(*picker_, "delete"), "");

  std::string table_on_new;
  picker_->bNowy = [&table_on_new] { table_on_new = host::Tables::process().current()->name; };
  std::string record_on_delete;
  picker_->bUsun = [this, &record_on_delete] {
    record_on_delete = host::Tables::process().field("JEZYK");
    // The name has to leave store_ as well as the table: the next fill lists store_ again and
    // would bring the record back.
    store_.erase(std::find(store_.begin(), store_.end(), record_on_delete));
    return host::UsunRekord();
  };
  // JEZYK is not the current table when the command is given, so the picker has to switch to it
  // before it runs bNowy.
  host::Tables::process().select("JEZYKS");
  ASSERT_EQ(driver_.command(*picker_, "new"), "");
  EXPECT_EQ(table_on_new, "JEZYK");
  // A script's command closes the list it opened.
  EXPECT_EQ(picker_->list_window(), nullptr);

  picker_->ustawDana("polski");
  ASSERT_EQ(driver_.command(*picker_, "delete"), "");
  EXPECT_EQ(record_on_delete, "polski");
  EXPECT_EQ(picker_->entries(), std::vector<std::string>{"angielski"});
  // Naming an entry that is already gone is refused before bUsun runs.
  EXPECT_EQ(driver_.command(*picker_, "delete", "polski"), "no such entry to delete");
  EXPECT_NE(driver_.command(*picker_, "rename"), "");
}

TEST_F(PickerTest, DeleteInTheListWorksOnTheRowMovedTo) {
  store_ = {"angielski", "niemiecki", "polski"};
  std::vector<std::string> deleted;
  picker_->bUsun = [this, &deleted] {
    deleted.push_back(host::Tables::process().field("JEZYK"));
    store_.erase(std::find(store_.begin(), store_.end(), deleted.back()));
    return host::UsunRekord();
  };
  show();
  ASSERT_EQ(driver_.press(*picker_), "");
  OknoModalne* list = picker_->list_window();
  ASSERT_NE(list, nullptr);
  // Unlike "Wybierz" and "Anuluj", this caption has a letter outside ASCII, so it passes through
  // host::literal() before it is compared with the button's.
  const std::string usun = host::literal("Usuń");
  EXPECT_EQ(captions(*list), (std::vector<std::string>{"Wybierz", usun, "Anuluj"}));
  // End goes to row 3 and Up back to row 2, "niemiecki". The delete must use this row, not the
  // first one or the field's value.
  ASSERT_EQ(driver_.key(key::kEnd), "");
  ASSERT_EQ(driver_.key(key::kUp), "");
  ASSERT_EQ(driver_.press(*driver_.find<PrzyciskZIkona>(usun, 1, list)), "");
  EXPECT_EQ(deleted, std::vector<std::string>{"niemiecki"});
  // The list stays open, filled afresh.
  ASSERT_EQ(picker_->list_window(), list);
  EXPECT_EQ(picker_->Przegladarka->cells(), (Rows{{"angielski"}, {"polski"}}));
  // Of the two rows left, Down ends on "polski", the last.
  ASSERT_EQ(driver_.key(key::kDown), "");
  ASSERT_EQ(driver_.press(*driver_.find<PrzyciskZIkona>(usun, 1, list)), "");
  EXPECT_EQ(deleted, (std::vector<std::string>{"niemiecki", "polski"}));
  EXPECT_EQ(picker_->pobierzDana(), "");
  // Without a row, "Usuń" is disabled.
  PrzyciskZIkona* usun_button = driver_.find<PrzyciskZIkona>(usun, 1, list);
  // This third delete takes "angielski", the last row. The next press is refused by the disabled
  // button, so deleted stays at three names.
  ASSERT_EQ(driver_.press(*usun_button), "");
  EXPECT_TRUE(picker_->Przegladarka->cells().empty());
  EXPECT_FALSE(usun_button->enabled());
  EXPECT_NE(driver_.press(*usun_button), "");
  EXPECT_EQ(deleted.size(), 3u);
}

}  // namespace
}  // namespace tlumacz::ui
