// The edit window's flow over a record of a table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/messages.hpp"
#include "host/records.hpp"
#include "host/ui/tests/ui_fixture.hpp"

namespace tlumacz::ui {
namespace {

using testing::UiTest;

// An edit window over the field JEZYK, as the new-language window is built,
// that records which operations ran.
class LanguageEdit : public OknoEdycji {
 public:
  static constexpr std::string_view kClassName = "LanguageEdit";
  static void initClass() { class_of<OknoEdycji>(); }
  std::string_view class_name() const override { return kClassName; }

  // Each overridden step adds its name here, so the tests can check which steps the edit window
  // ran and in what order.
  std::vector<std::string> calls;
  // The answer SaZmiany() gives. A test sets it directly, whatever was typed.
  bool changes = true;

  LanguageEdit* init(std::string_view title, const Value& table, const Value& record,
                     ui::Przegladarka* browser = nullptr) {
    OknoEdycji::init(title, table, record, browser);
    return this;
  }
  OknoEdycji* TworzPola() override {
    calls.push_back("TworzPola");
    // The size is set while the fields are built; the first test finds it again as the size of the
    // drawing area.
    Rozmiar = {260, 100};
    class_of<Napis>().new_(*drawingArea, Point{10, 40}, "Język");
    PoleTekstowe* field = class_of<PoleTekstowe>().new_(*drawingArea, Point{100, 40}, Size{150, 20}, 20);
    // field() and the later steps read Pole[0], so this has to run before WypelnijPola().
    Pole = {field->create(1441)->wymagane()};
    return this;
  }
  OknoEdycji* WypelnijPola() override {
    calls.push_back("WypelnijPola");
    // The current table is shared by the whole process and may have changed since the window was
    // opened, so it is selected again before each access.
    host::Tables::process().select(static_cast<int>(WorkSpace.number()));
    // Record 0 means a new one: there is nothing to read, and the field stays empty.
    if (!host::is_empty(Rekord)) field().ustawDana(host::Tables::process().field("JEZYK"));
    return this;
  }
  bool PolaWypelnione() override {
    calls.push_back("PolaWypelnione");
    if (!host::is_empty(field().pobierzDana())) return true;
    NieprawidlowePole("Pole języka nie zostało wypełnione", 1);
    return false;
  }
  bool SaZmiany() override {
    calls.push_back("SaZmiany");
    return changes;
  }
  OknoEdycji* ZapiszZmiany() override {
    calls.push_back("ZapiszZmiany");
    host::Tables::process().select(static_cast<int>(WorkSpace.number()));
    // The field is written only while the record is locked. Nothing is appended here: for a new
    // record, the edit window has already added one and made it current.
    if (host::RecLock()) {
      host::Tables::process().set_field("JEZYK", field().pobierzDana());
      host::RecUnlock();
    }
    return this;
  }
  // The cast is not checked; it holds because TworzPola() puts a PoleTekstowe first in Pole.
  PoleTekstowe& field() { return *static_cast<PoleTekstowe*>(Pole[0]); }
};

class EditWindowTest : public UiTest {
 protected:
  host::Tables& tables = host::Tables::process();
  // Members are initialized in the order of their declaration, so this one must stay below tables.
  const int language_table = tables.number_of("JEZYK");
  LanguageEdit* open(int record) {
    tables.select(language_table);
    return class_of<LanguageEdit>().new_("Nowy język", language_table, record);
  }
  std::vector<std::string> languages() {
    std::vector<std::string> names;
    for (const auto& record : tables.table(language_table)->records) names.push_back(record.fields[0]);
    return names;
  }
};

TEST_F(EditWindowTest, BuildsFillsAndShowsWithTheFocusInTheField) {
  // No test calls show() on the edit window: creating it builds, fills and shows it.
  LanguageEdit* edit = open(0);
  EXPECT_EQ(edit->calls, (std::vector<std::string>{"TworzPola", "WypelnijPola"}));
  EXPECT_EQ(edit->WorkSpace, Value(language_table));
  EXPECT_EQ(edit->Rekord, Value(0));
  EXPECT_EQ(edit->drawingAreaCurrentSize(), (Size{260, 100}));
  EXPECT_TRUE(edit->modal());
  EXPECT_EQ(driver_.top(), edit);
  EXPECT_TRUE(edit->field().has_focus());
  EXPECT_NE(driver_.find<PrzyciskZIkona>("OK"), nullptr);
  EXPECT_NE(driver_.find<PrzyciskZIkona>("Anuluj"), nullptr);
}

TEST_F(EditWindowTest, EmptyRequiredFieldKeepsTheWindowOpenWithTheFocusOnIt) {
  LanguageEdit* edit = open(0);
  // Two blanks count as empty, so a required field cannot be filled with spaces.
  ASSERT_EQ(driver_.type(edit->field(), "  "), "");
  // The focus is moved to the button first; otherwise the check at the end could pass without the
  // window having brought it back to the field.
  driver_.find<PrzyciskZIkona>("OK")->setFocus();
  ASSERT_EQ(driver_.press(*driver_.find<PrzyciskZIkona>("OK")), "");
  EXPECT_FALSE(edit->destroyed());
  // The flow stops at the failed check: neither SaZmiany() nor ZapiszZmiany() follows, and no
  // record is appended.
  EXPECT_EQ(edit->calls.back(), "PolaWypelnione");
  const auto shown = driver_.take_messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, ShownMessage::Kind::kFailure);
  EXPECT_EQ(shown[0].text, "Pole języka nie zostało wypełnione");
  EXPECT_TRUE(edit->field().has_focus());
  EXPECT_TRUE(languages().empty());
}

TEST_F(EditWindowTest, NewRecordIsAppendedMadeCurrentAndStored) {
  tables.select(language_table);
  // One record exists beforehand, so the new one has to become number 2 and leave the first
  // unchanged.
  host::RecAppend(true);
  tables.set_field("JEZYK", "angielski");
  LanguageEdit* edit = open(0);
  // The press destroys the window, after which edit must not be used. The Ref can still be asked,
  // and is false by then.
  const Ref<Window> alive(edit);
  ASSERT_EQ(driver_.type(edit->field(), "niemiecki"), "");
  ASSERT_EQ(driver_.press(*driver_.find<PrzyciskZIkona>("OK")), "");
  EXPECT_FALSE(alive);
  EXPECT_EQ(languages(), (std::vector<std::string>{"angielski", "niemiecki"}));
  EXPECT_EQ(tables.table(language_table)->current, 2u);
}

TEST_F(EditWindowTest, NoChangesStoresNothingAndCloses) {
  tables.select(language_table);
  host::RecAppend(true);
  tables.set_field("JEZYK", "angielski");
  LanguageEdit* edit = open(1);
  EXPECT_EQ(edit->field().getData(), "angielski");
  edit->changes = false;
  const Ref<Window> alive(edit);
  std::vector<std::string> calls;
  // The action is replaced so that the calls are copied before the press ends; afterwards the
  // window and its list are gone.
  driver_.find<PrzyciskZIkona>("OK")->activate = [edit, &calls] {
    edit->confirm();
    calls = edit->calls;  // still readable: freed when the event is over
  };
  // The typed text differs from the stored one, but SaZmiany() answers false. ZapiszZmiany() is
  // therefore missing from the calls and "angielski" stays.
  ASSERT_EQ(driver_.type(edit->field(), "zmieniony"), "");
  ASSERT_EQ(driver_.press(*driver_.find<PrzyciskZIkona>("OK")), "");
  EXPECT_FALSE(alive);
  EXPECT_EQ(calls, (std::vector<std::string>{"TworzPola", "WypelnijPola", "PolaWypelnione", "SaZmiany"}));
  EXPECT_EQ(languages(), std::vector<std::string>{"angielski"});
}

TEST_F(EditWindowTest, CancelAndCloseBoxStoreNothing) {
  // Each round opens a window of its own, since the one before has been destroyed.
  for (const bool by_close_box : {false, true}) {
    LanguageEdit* edit = open(0);
    const Ref<Window> alive(edit);
    ASSERT_EQ(driver_.type(edit->field(), "niemiecki"), "");
    if (by_close_box) {
      ASSERT_EQ(driver_.close(*edit), "");
    } else {
      ASSERT_EQ(driver_.press(*driver_.find<PrzyciskZIkona>("Anuluj")), "");
    }
    EXPECT_FALSE(alive) << by_close_box;
    EXPECT_TRUE(languages().empty()) << by_close_box;
  }
}

TEST_F(EditWindowTest, PickerListShowsTheNewRecordAfterOk) {
  OknoModalne* owner = class_of<OknoModalne>().new_(Size{400, 200}, "Okno")->create();
  PolePrzegladarki* picker = class_of<PolePrzegladarki>().new_(*owner->drawingArea, Point{10, 10}, Size{250, 20});
  picker->Plik = "JEZYK";
  picker->Pola = {"JEZYK"};
  picker->create();
  // The browser is read when the action runs, not when it is set, because it exists only while the
  // list is open. The current table's number is passed on, so JEZYK has to be current by then.
  picker->bNowy = [picker] {
    return class_of<LanguageEdit>().new_("Nowy język", host::Tables::process().current_number(), 0,
                                         picker->Przegladarka) != nullptr;
  };
  owner->show();
  ASSERT_EQ(driver_.press(*picker), "");
  Window* list = picker->list_window();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(driver_.press(*driver_.find<PrzyciskZIkona>("Nowy", 1, list)), "");
  // The cast gives null if another window is on top, so the test stops at the next line instead of
  // using a wrong type.
  auto* edit = dynamic_cast<LanguageEdit*>(driver_.top());
  ASSERT_NE(edit, nullptr);
  ASSERT_EQ(driver_.type(edit->field(), "czeski"), "");
  ASSERT_EQ(driver_.press(*driver_.find<PrzyciskZIkona>("OK")), "");
  // OK closes only the edit window. The list below is on top again, and its browser already shows
  // the record that was just stored.
  EXPECT_EQ(driver_.top(), list);
  EXPECT_EQ(picker->Przegladarka->cells(), (std::vector<std::vector<std::string>>{{"czeski"}}));
}

}  // namespace
}  // namespace tlumacz::ui
